#pragma once
// Qt 6.4's HTTP server is a technology preview whose API changed in 6.5 (handleRequest
// takes a responder there, header lists became containers, WebSocket upgrades got their
// own verifier). This is the only file that meets that API: it hands every request to one
// handler with a responder. A WebSocket upgrade is first put to the upgrade check: 6.4
// hands the connection to its WebSocket server only when handleRequest returns true and
// has written nothing; when it returns false, 6.4 calls missingHandler and then closes the
// connection, so the refusal is answered there. Moving to a later Qt, or to another
// server, changes this file and nothing else.
#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

#include <functional>

class TPreviewHttpServer : public QAbstractHttpServer {
public:
    using THandler = std::function<void(const QHttpServerRequest&, QHttpServerResponder&&)>;
    using TUpgradeCheck = std::function<bool(const QHttpServerRequest&)>;
    TPreviewHttpServer(THandler handler, TUpgradeCheck upgradeAllowed, QObject* parent = nullptr)
        : QAbstractHttpServer(parent), FHandler(std::move(handler)),
          FUpgradeAllowed(std::move(upgradeAllowed)) {}

    static bool IsWebSocketUpgrade(const QHttpServerRequest& request);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    THandler FHandler;
    TUpgradeCheck FUpgradeAllowed;
};
