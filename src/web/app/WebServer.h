#pragma once
// The monitor's web view on the event loop: answers the checked requests (pages, API,
// health, metrics, hourly files), keeps the live views' WebSockets and sends them the
// readings in batches, the events as they are recorded and status changes. Day queries
// read files on a worker thread; everything else here is bounded per event.
#include "ClientBacklog.h"
#include "WebRequest.h"
#include "WebSettings.h"
#include "WebStatus.h"

#include <QFutureWatcher>
#include <QHttpServerResponder>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QHttpServerRequest;
class QWebSocket;
class TPreviewHttpServer;

// Where the monitor's files are, as the settings file says now.
struct TWebFiles {
    std::string DataDirectory; // ends in '/'
    std::string RecordSuffix;  // the site's record name suffix
};

class TWebServer : public QObject {
public:
    using TStatusSource = std::function<TWebStatus()>;
    using TFilesSource = std::function<TWebFiles()>;
    using TLog = std::function<void(const std::string&)>;

    // token: empty when none is asked for. Does not listen yet.
    TWebServer(const TWebSettings& settings, std::string token, TStatusSource status,
               TFilesSource files, TLog log);
    ~TWebServer() override;

    // Listens; false with the reason when the address or port cannot be taken.
    bool Listen(std::string& problem);

    // From the monitor's feed, on the event loop.
    void Reading(const std::string& json);
    void Event(const std::string& json);
    void ActiveText(const std::string& text);
    int32_t Clients() const { return static_cast<int32_t>(FClients.size()); }

private:
    struct TClient {
        std::unique_ptr<QWebSocket> Socket;
        TClientBacklog Backlog;
    };

    void Handle(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    bool Authorised(const QHttpServerRequest& request) const;
    // Empty when a WebSocket upgrade may go ahead; otherwise why not.
    std::string UpgradeRefusal(const QHttpServerRequest& request) const;
    void Answer(const TWebRequest& request, const QHttpServerRequest& http,
                QHttpServerResponder&& responder);
    void AnswerDay(const TWebRequest& request, QHttpServerResponder&& responder);
    void AnswerLogin(const QHttpServerRequest& http, QHttpServerResponder&& responder);
    void AcceptWebSockets();
    void SendToAll(const QString& message);
    void Tick();
    void DropClient(std::size_t index, const char* why);
    // Forgets a client whose socket is already let go; the last one stops the ticks.
    void RemoveClient(std::size_t index);
    // The monitor's status with what the server itself counts.
    TWebStatus CurrentStatus() const;

    TWebSettings FSettings;
    std::string FToken;
    TStatusSource FStatus;
    TFilesSource FFiles;
    TLog FLog;
    std::unique_ptr<TPreviewHttpServer> FServer;
    std::vector<TClient> FClients;
    std::string FBatch; // readings since the last batch, comma-separated JSON objects
    std::string FLastStatusKey;
    int64_t FReadings = 0;
    std::map<std::string, int64_t> FRecordsByType;
    QTimer FTick; // runs while there are clients
    bool FLaggardLogged = false;
};
