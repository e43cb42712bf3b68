/*
 * Serves the monitor's web view over HTTP on the Qt event loop. Each request is first checked by
 * CheckWebRequest, then authorised against the token, sent as a bearer header or a cookie, and
 * answered from embedded pages, status, health or metrics text, recorded files, or a day reduction
 * run on a pool thread. A WebSocket upgrade is allowed only when UpgradeRefusal returns empty;
 * each accepted socket joins FClients and gets a status message at once. Readings gather in FBatch
 * and leave every BatchMs on a timer that runs only while there are clients, while events and
 * active text go out at once. Each tick also drops clients whose unsent data is too old or too
 * large, and sends status only when its key changes.
 */
#include "WebServer.h"

#include "Clock.h"
#include "DayReduction.h"
#include "FeedMessages.h"
#include "HealthCheck.h"
#include "LiveStatusKey.h"
#include "MetricsText.h"
#include "PreviewHttpServer.h"
#include "PublishPayload.h"
#include "RecordedFiles.h"
#include "WebAccess.h"
#include "WebJson.h"
#include "WebToken.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QTcpServer>
#include <QWebSocket>
#include <QtConcurrent>

#include <filesystem>
#include <memory>

namespace {

using TStatusCode = QHttpServerResponder::StatusCode;
// At most 10 reading messages a second. Each message costs a socket write and two
// wake-ups of the event loop per client; at 10 a second the newest point still reaches a
// page well within a second.
constexpr int BatchMs = 100;

// Qt 6.4's header list is an initializer_list, so headers are written one by one.
using THeaders = std::vector<std::pair<QByteArray, QByteArray>>;

// The status line goes first, then the same security and no-caching headers on every response,
// then the caller's extras; the body is left to the caller.
void WriteHead(QHttpServerResponder& responder, TStatusCode status, const THeaders& extra) {
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Security-Policy", "default-src 'self'");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    responder.writeHeader("Cache-Control", "no-store");
    for (const auto& [name, value] : extra)
        responder.writeHeader(name, value);
}

// The length and type are appended to the caller's extras, so those extras are written first; a
// 13-byte body is sent with "Content-Length: 13".
void Reply(QHttpServerResponder& responder, const QByteArray& type, const QByteArray& body,
           TStatusCode status = TStatusCode::Ok, THeaders extra = {}) {
    extra.push_back({"Content-Type", type});
    extra.push_back({"Content-Length", QByteArray::number(body.size())});
    WriteHead(responder, status, extra);
    responder.writeBody(body);
}

void ReplyJson(QHttpServerResponder& responder, const std::string& json,
               TStatusCode status = TStatusCode::Ok) {
    Reply(responder, "application/json", QByteArray::fromStdString(json), status);
}

// The date is taken in UTC, not local time, and goes to CheckWebRequest with every request.
TWebDate Today() {
    const TDateTimeFields f = DecodeDateTime(Clock().NowUTC());
    return {f.Year, f.Month, f.Day};
}

// Counts each header as name plus value plus 4, for the ": " and the line's CRLF; "Host: a.b"
// counts 4 + 3 + 4 = 11. CheckWebRequest weighs this total.
std::size_t HeaderBytes(const QHttpServerRequest& request) {
    std::size_t bytes = 0;
    for (const auto& [name, value] : request.headers())
        bytes += name.size() + value.size() + 4;
    return bytes;
}

// Reads a page or asset compiled in under ":/web/". An empty result means not found to callers, so
// an empty resource reads as missing too. The type is set only when the file opened, chosen from
// the name's ending, with plain text for any other ending.
QByteArray Resource(const QString& name, QByteArray& type) {
    QFile file(QStringLiteral(":/web/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (name.endsWith(QLatin1String(".js")))
        type = "text/javascript; charset=utf-8";
    else if (name.endsWith(QLatin1String(".css")))
        type = "text/css; charset=utf-8";
    else if (name.endsWith(QLatin1String(".html")))
        type = "text/html; charset=utf-8";
    else
        type = "text/plain; charset=utf-8";
    return file.readAll();
}

} // namespace

// The pages live in a static library: nothing would pull their resource in otherwise.
static void InitWebResources() {
    // Registers the compiled-in web resource so that the ":/web/" paths in Resource resolve.
    Q_INIT_RESOURCE(web);
}

// Plain requests go to Handle. An upgrade goes ahead only when UpgradeRefusal returns empty; a
// refused one reaches Handle as an ordinary request, so Answer can say why. The timer gets its
// interval here but is started by AcceptWebSockets.
TWebServer::TWebServer(const TWebSettings& settings, std::string token, TStatusSource status,
                       TFilesSource files, TLog log)
    : FSettings(settings), FToken(std::move(token)), FStatus(std::move(status)),
      FFiles(std::move(files)), FLog(std::move(log)) {
    InitWebResources();
    FServer = std::make_unique<TPreviewHttpServer>(
        [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            Handle(request, std::move(responder));
        },
        [this](const QHttpServerRequest& request) { return UpgradeRefusal(request).empty(); });
    // AcceptWebSockets drains the whole queue, so one signal covers several connections that
    // arrived together.
    QObject::connect(FServer.get(), &QAbstractHttpServer::newWebSocketConnection, this,
                     [this] { AcceptWebSockets(); });
    FTick.setInterval(BatchMs);
    QObject::connect(&FTick, &QTimer::timeout, this, [this] { Tick(); });
}

TWebServer::~TWebServer() {
    // Stopped first so no Tick runs against a list that is being cleared.
    FTick.stop();
    for (TClient& c : FClients) {
        c.Socket->disconnect(this); // its disconnected() must not edit the list being walked
        // abort drops the connection at once instead of waiting for unsent data.
        c.Socket->abort();
    }
    // Destroys the sockets through their unique_ptr owners.
    FClients.clear();
}

bool TWebServer::Listen(std::string& problem) {
    const QString address = QString::fromStdString(FSettings.ListenAddress);
    QHostAddress host;
    if (address == QLatin1String("localhost"))
        host = QHostAddress::LocalHost;
    else if (!host.setAddress(address)) {
        problem = "Web view not started: \"" + FSettings.ListenAddress +
                  "\" is not an IP address. Set \"Listen Address\" in section [Web], e.g. "
                  "127.0.0.1.";
        return false;
    }
    // A returned port of 0 is taken as failure to bind.
    if (FServer->listen(host, static_cast<quint16>(FSettings.Port)) == 0) {
        problem = "Web view not started: cannot listen on " + FSettings.ListenAddress + " port " +
                  std::to_string(FSettings.Port) +
                  " (in use, or not an address of this machine). Choose another \"Port\" or "
                  "\"Listen Address\" in section [Web].";
        return false;
    }
    return true;
}

void TWebServer::Reading(const std::string& json) {
    // Every reading is counted for the status, but it is batched only while someone is connected,
    // so FBatch cannot grow with no clients.
    ++FReadings;
    if (FClients.empty())
        return;
    // FBatch holds comma-separated objects, e.g. {"a":1},{"a":2}; Tick wraps them in brackets.
    if (!FBatch.empty())
        FBatch += ',';
    FBatch += json;
}

void TWebServer::Event(const std::string& json) {
    // Counted per event type and sent to all at once, not batched. The payload is embedded as it
    // stands, so it must already be a JSON value.
    ++FRecordsByType[EventTypeOfPayload(json)];
    SendToAll(QString::fromStdString("{\"type\": \"event\", \"event\": " + json + "}"));
}

void TWebServer::ActiveText(const std::string& text) {
    // Unlike Event, the text is quoted with JsonString before it is embedded.
    SendToAll(QString::fromStdString("{\"type\": \"active\", \"text\": " + JsonString(text) + "}"));
}

bool TWebServer::Authorised(const QHttpServerRequest& request) const {
    // With no token configured every request is authorised; otherwise either the bearer header or
    // the cookie may match. A missing header reads as an empty string.
    if (FToken.empty())
        return true;
    return TokenMatches(BearerToken(request.value("Authorization").toStdString()), FToken) ||
           TokenMatches(CookieToken(request.value("Cookie").toStdString()), FToken);
}

// The checks run in order: path, token, origin, capacity. The first failure is returned. Answer
// relies on the "too many" prefix to choose 503.
std::string TWebServer::UpgradeRefusal(const QHttpServerRequest& request) const {
    const QUrl url = request.url();
    // Only the exact path /ws with no query may upgrade.
    if (url.path() != QLatin1String("/ws") || !url.query().isEmpty())
        return "not found";
    if (!Authorised(request))
        return "token needed";
    if (!OriginMatchesHost(request.value("Origin").toStdString(),
                           request.value("Host").toStdString()))
        return "origin does not match host";
    // Checked here before the upgrade, and again in AcceptWebSockets after it.
    if (Clients() >= FSettings.MaxClients)
        return "too many clients (\"Max Clients\" " + std::to_string(FSettings.MaxClients) + ")";
    return {};
}

void TWebServer::Handle(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    // The method is a single bit flag, and the loop counts that bit's position. A value of 8
    // shifts three times to index 3, which picks methods[4], "POST"; 0 gives "". std::min keeps
    // the lookup inside the table.
    static const char* const methods[] = {"",     "GET",     "PUT",   "DELETE",  "POST",
                                          "HEAD", "OPTIONS", "PATCH", "CONNECT", "TRACE"};
    const auto m = static_cast<unsigned>(request.method());
    int index = 0;
    for (unsigned bit = m; bit > 1; bit >>= 1)
        ++index;
    const std::string method = m == 0 ? "" : methods[std::min(index + 1, 9)];
    const QUrl url = request.url();
    // The path is fully decoded while the query stays encoded. CheckWebRequest decides the status,
    // and any status but 200 is answered with its problem and that code.
    const TWebRequestCheck check =
        CheckWebRequest(method, url.path(QUrl::FullyDecoded).toStdString(),
                        url.query(QUrl::FullyEncoded).toStdString(), HeaderBytes(request),
                        static_cast<std::size_t>(request.body().size()), Today());
    if (check.Status != 200) {
        ReplyJson(responder, ErrorJson(check.Problem), static_cast<TStatusCode>(check.Status));
        return;
    }
    const TWebRoute route = check.Request.Route;
    // The login page and assets stay open so that a browser can log in. A refused /ws upgrade
    // without a token gets 401 here before it reaches the WebSocket case.
    const bool open = route == TWebRoute::LoginPage || route == TWebRoute::Asset;
    if (!open && !Authorised(request)) {
        ReplyJson(responder,
                  ErrorJson("token needed: send \"Authorization: Bearer <token>\" or "
                            "log in at /login"),
                  TStatusCode::Unauthorized);
        return;
    }
    Answer(check.Request, request, std::move(responder));
}

void TWebServer::Answer(const TWebRequest& request, const QHttpServerRequest& http,
                        QHttpServerResponder&& responder) {
    switch (request.Route) {
    case TWebRoute::LivePage:
    case TWebRoute::DayPage:
    case TWebRoute::LoginPage:
    case TWebRoute::Asset: {
        // A POST to the login page checks the token; a GET there serves login.html.
        if (request.Route == TWebRoute::LoginPage &&
            http.method() == QHttpServerRequest::Method::Post) {
            AnswerLogin(http, std::move(responder));
            return;
        }
        const QString name = request.Route == TWebRoute::LivePage  ? QStringLiteral("live.html")
                             : request.Route == TWebRoute::DayPage ? QStringLiteral("day.html")
                             : request.Route == TWebRoute::LoginPage
                                 ? QStringLiteral("login.html")
                                 : QString::fromStdString(request.Asset);
        QByteArray type;
        const QByteArray body = Resource(name, type);
        // Resource returns empty for a missing file.
        if (body.isEmpty()) {
            ReplyJson(responder, ErrorJson("not found"), TStatusCode::NotFound);
            return;
        }
        Reply(responder, type, body);
        return;
    }
    case TWebRoute::Status:
        ReplyJson(responder, StatusJson(CurrentStatus()));
        return;
    case TWebRoute::Health: {
        // Unhealthy answers 503, so a probe can judge by the status code alone.
        const THealth health = CheckHealth(CurrentStatus());
        ReplyJson(responder, HealthJson(health),
                  health.Healthy ? TStatusCode::Ok : TStatusCode::ServiceUnavailable);
        return;
    }
    case TWebRoute::Metrics:
        // The content type of the Prometheus text format.
        Reply(responder, "text/plain; version=0.0.4; charset=utf-8",
              QByteArray::fromStdString(MetricsText(CurrentStatus())));
        return;
    case TWebRoute::Events: {
        // The file locations are asked for on every request, so a change in the settings takes
        // effect without a restart.
        const TWebFiles files = FFiles();
        ReplyJson(responder, EventsJson(EventsBetween(files.DataDirectory, files.RecordSuffix,
                                                      request.Date, request.ToDate)));
        return;
    }
    case TWebRoute::Day:
        AnswerDay(request, std::move(responder));
        return;
    case TWebRoute::HourlyFile: {
        const TWebFiles files = FFiles();
        // The name is made from the checked date and hour alone.
        const std::string path =
            HourlyFilesOfDay(files.DataDirectory, files.RecordSuffix, request.Date)[request.Hour];
        QFile file(QString::fromStdString(path));
        // A missing hour is 404 rather than an empty file.
        if (!file.open(QIODevice::ReadOnly)) {
            ReplyJson(responder, ErrorJson("no hourly file for that hour"), TStatusCode::NotFound);
            return;
        }
        // Only the file name, not its directory, goes into the download name.
        const QByteArray name =
            QByteArray::fromStdString(std::filesystem::path(path).filename().string());
        Reply(responder, "text/csv; charset=utf-8", file.readAll(), TStatusCode::Ok,
              {{"Content-Disposition", "attachment; filename=\"" + name + "\""}});
        return;
    }
    case TWebRoute::WebSocket: {
        // An upgrade that was allowed never reaches here.
        if (!TPreviewHttpServer::IsWebSocketUpgrade(http)) {
            ReplyJson(responder, ErrorJson("WebSocket upgrade expected"), TStatusCode::BadRequest);
            return;
        }
        const std::string refusal = UpgradeRefusal(http);
        ReplyJson(responder, ErrorJson(refusal),
                  refusal.rfind("too many", 0) == 0 ? TStatusCode::ServiceUnavailable
                                                    : TStatusCode::Forbidden);
        return;
    }
    }
}

void TWebServer::AnswerDay(const TWebRequest& request, QHttpServerResponder&& responder) {
    const TWebFiles files = FFiles();
    // The file list is built here on the event loop, so only plain values cross to the worker
    // thread.
    const std::vector<std::string> hourly =
        HourlyFilesOfDay(files.DataDirectory, files.RecordSuffix, request.Date);
    // The files are read on a pool thread; the answer is written back on the event loop.
    auto shared = std::make_shared<QHttpServerResponder>(std::move(responder));
    // The watcher is parented to this server and lives on its thread, so finished is handled on
    // the event loop; deleteLater frees it after the reply.
    auto* watcher = new QFutureWatcher<std::string>(this);
    QObject::connect(watcher, &QFutureWatcher<std::string>::finished, this, [watcher, shared] {
        ReplyJson(*shared, watcher->result());
        watcher->deleteLater();
    });
    // The lambda captures the file list and request by value, so the pool thread touches nothing
    // of the server.
    watcher->setFuture(QtConcurrent::run([hourly, request] {
        return DayJson(ReduceDay(hourly, request.FromSeconds, request.ToSeconds, request.Columns));
    }));
}

void TWebServer::AnswerLogin(const QHttpServerRequest& http, QHttpServerResponder&& responder) {
    // The body is parsed as a login form.
    const std::string token = LoginFormToken(http.body().toStdString());
    // With no token configured a login always fails.
    if (FToken.empty() || !TokenMatches(token, FToken)) {
        Reply(responder, "text/plain; charset=utf-8", "Wrong token.\n", TStatusCode::Unauthorized);
        return;
    }
    // A 303 sets the cookie and sends the browser to "/", whose GET then carries the cookie.
    WriteHead(responder, TStatusCode::SeeOther,
              {{"Set-Cookie", QByteArray::fromStdString(TokenCookie(FToken))},
               {"Location", "/"},
               {"Content-Length", "0"}});
    responder.writeBody(QByteArray()); // ends the head: 6.4 writes its blank line here
}

void TWebServer::AcceptWebSockets() {
    // Drains every pending connection; a null entry is skipped.
    while (FServer->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = FServer->nextPendingWebSocketConnection();
        if (!socket)
            continue;
        // Checked before the upgrade; a second client that upgraded in the same turn of
        // the event loop may still find the server full.
        if (Clients() >= FSettings.MaxClients) {
            // The socket is closed with a policy code, then handed to deleteLater instead of being
            // destroyed at the end of this scope.
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          QStringLiteral("too many clients"));
            socket.release()->deleteLater();
            continue;
        }
        QWebSocket* raw = socket.get();
        // The socket is found by pointer because indexes shift as clients leave. It is emitting
        // this signal, so it is released to deleteLater, not deleted here. If it was already
        // dropped, nothing is found and nothing happens.
        QObject::connect(raw, &QWebSocket::disconnected, this, [this, raw] {
            for (std::size_t i = 0; i < FClients.size(); ++i)
                if (FClients[i].Socket.get() == raw) {
                    FClients[i].Socket.release()->deleteLater();
                    RemoveClient(i);
                    return;
                }
        });
        FClients.push_back({std::move(socket), {}});
        // A new page gets the full status at once instead of waiting for a change; the first
        // client starts the timer.
        raw->sendTextMessage(QString::fromStdString(
            "{\"type\": \"status\", \"status\": " + StatusJson(CurrentStatus()) + "}"));
        if (!FTick.isActive())
            FTick.start();
    }
}

void TWebServer::RemoveClient(std::size_t index) {
    // The caller must already have released the socket, since erase destroys its unique_ptr. Later
    // indexes shift down, which is why Tick walks backwards.
    FClients.erase(FClients.begin() + static_cast<std::ptrdiff_t>(index));
    if (!FClients.empty())
        return;
    // Nobody to send to: no ticks, and nothing kept that the next client did not ask for.
    FTick.stop();
    FBatch.clear();
}

TWebStatus TWebServer::CurrentStatus() const {
    // The monitor's status overlaid with the counts this server keeps itself.
    TWebStatus status = FStatus();
    status.Readings = FReadings;
    status.RecordsByType = FRecordsByType;
    status.WebClients = Clients();
    return status;
}

void TWebServer::SendToAll(const QString& message) {
    // Only queues on each socket; a slow client's bytesToWrite grows, and Tick watches it.
    for (TClient& c : FClients)
        c.Socket->sendTextMessage(message);
}

void TWebServer::Tick() {
    // What was sent on the last tick has had a turn of the event loop to leave: what
    // still waits is the client's backlog. Checked before this tick's batch adds to it.
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    // Walked from the end so that DropClient's erase does not skip the next client.
    for (std::size_t i = FClients.size(); i-- > 0;) {
        if (FClients[i].Backlog.TooFarBehind(FClients[i].Socket->bytesToWrite(), now))
            DropClient(i, "more than 5 s behind");
    }
    // The batch goes as one array message, e.g. FBatch {..},{..} becomes [{..},{..}]. If the last
    // client was just dropped, RemoveClient has already cleared FBatch.
    if (!FBatch.empty()) {
        SendToAll(
            QString::fromStdString("{\"type\": \"readings\", \"readings\": [" + FBatch + "]}"));
        FBatch.clear();
    }
    if (FClients.empty())
        return;
    // Status changes: what a page shows apart from the readings.
    const TWebStatus status = CurrentStatus();
    // Only what a page shows goes into the key, so status is re-sent only when the page would
    // change; a new client has already had a full status on accept.
    std::string key = LiveStatusKey(status);
    if (key != FLastStatusKey) {
        FLastStatusKey = std::move(key);
        SendToAll(QString::fromStdString(
            "{\"type\": \"status\", \"status\": " + StatusJson(status) + "}"));
    }
}

void TWebServer::DropClient(std::size_t index, const char* why) {
    TClient& c = FClients[index];
    // Logged once per run of the server: a browser that keeps coming back slow must not
    // fill the log.
    if (!FLaggardLogged) {
        FLaggardLogged = true;
        FLog("Web view: client " + c.Socket->peerAddress().toString().toStdString() +
             " disconnected, " + why + " (logged once)");
    }
    // Released before RemoveClient so that the erase does not delete the socket.
    QWebSocket* socket = c.Socket.release();
    RemoveClient(index);
    // Disconnected from this first, so its disconnected() lambda does not search the list again
    // after abort.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
