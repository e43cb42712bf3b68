#include "PreviewHttpServer.h"

bool TPreviewHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    FHandler(request, makeResponder(request, socket));
    return true;
}

void TPreviewHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
