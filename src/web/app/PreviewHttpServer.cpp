#include "PreviewHttpServer.h"

bool TPreviewHttpServer::IsWebSocketUpgrade(const QHttpServerRequest& request) {
    return request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

bool TPreviewHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    if (IsWebSocketUpgrade(request))
        return FUpgradeAllowed(request); // true: Qt's WebSocket server takes the connection
    FHandler(request, makeResponder(request, socket));
    return true;
}

void TPreviewHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Only refused upgrades come here: the handler says why.
    FHandler(request, makeResponder(request, socket));
}
