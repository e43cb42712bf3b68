#pragma once
// A bare HTTP/1.1 client over a loopback socket for the web view's end-to-end tests: it
// sends exactly the bytes a test gives, so malformed and oversized requests reach the
// server as written.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

struct THttpReply {
    int Status = 0; // 0: the server closed without an answer
    std::string Head;
    std::string Body;
};

// A connected socket to 127.0.0.1:port, or -1.
inline int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A port nobody listens on right now.
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}

inline void SendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return; // the server may close early on an oversized request
        sent += static_cast<std::size_t>(n);
    }
}

// Reads until the answer's head and Content-Length body are in, the server closes, or
// timeoutMs pass.
inline THttpReply ReadReply(int fd, int timeoutMs) {
    std::string data;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    THttpReply reply;
    for (;;) {
        const std::size_t headEnd = data.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            reply.Head = data.substr(0, headEnd);
            std::size_t length = std::string::npos;
            const std::size_t cl = reply.Head.find("Content-Length: ");
            if (cl != std::string::npos)
                length = std::stoul(reply.Head.substr(cl + 16));
            // A WebSocket's answer has no body: what follows are its frames.
            if (reply.Head.rfind("HTTP/1.1 101", 0) == 0)
                break;
            if (length != std::string::npos && data.size() >= headEnd + 4 + length) {
                reply.Body = data.substr(headEnd + 4, length);
                break;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[65536];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            if (headEnd != std::string::npos)
                reply.Body = data.substr(headEnd + 4);
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    if (data.rfind("HTTP/1.1 ", 0) == 0 && data.size() >= 12)
        reply.Status = std::stoi(data.substr(9, 3));
    return reply;
}

inline THttpReply HttpRaw(int port, const std::string& request, int timeoutMs = 10000) {
    const int fd = ConnectLoopback(port);
    if (fd < 0)
        return {};
    SendAll(fd, request);
    THttpReply reply = ReadReply(fd, timeoutMs);
    ::close(fd);
    return reply;
}

inline THttpReply HttpGet(int port, const std::string& target, const std::string& headers = {}) {
    return HttpRaw(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                             "\r\n" + headers + "Connection: close\r\n\r\n");
}

// The opening of a WebSocket as a browser on this page would send it.
inline std::string WebSocketUpgrade(int port, const std::string& extraHeaders = {}) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    return "GET /ws HTTP/1.1\r\nHost: " + host +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: http://" +
           host + "\r\n" + extraHeaders + "\r\n";
}
