#pragma once
// Qt 6.4's HTTP server is a technology preview whose API changed in 6.5 (handleRequest
// takes a responder there, and QHttpServer's routing and after-request hooks changed).
// This is the only file that meets that API: it hands every request with its socket to
// one handler, which answers through Respond. Moving to a later Qt, or to another
// server, changes this file and nothing else.
#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

#include <functional>

class TPreviewHttpServer : public QAbstractHttpServer {
public:
    using THandler = std::function<void(const QHttpServerRequest&, QHttpServerResponder&&)>;
    explicit TPreviewHttpServer(THandler handler, QObject* parent = nullptr)
        : QAbstractHttpServer(parent), FHandler(std::move(handler)) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    THandler FHandler;
};
