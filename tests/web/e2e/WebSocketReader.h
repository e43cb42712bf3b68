#pragma once
// The reading end of a live view's WebSocket for the end-to-end tests: opens /ws over a
// loopback socket and takes the server's text messages apart (the server never masks,
// and sends each message as one frame or as fragments), each stamped when it arrived.
#include "HttpClient.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct TWebSocketMessage {
    std::string Text;
    std::chrono::steady_clock::time_point Arrived;
};

class TWebSocketReader {
public:
    explicit TWebSocketReader(int port) : FFd(ConnectLoopback(port)) {
        if (FFd < 0)
            return;
        SendAll(FFd, WebSocketUpgrade(port));
        // The head alone: frames may follow in the same segment.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::size_t end;
        while ((end = FPending.find("\r\n\r\n")) == std::string::npos)
            if (!Receive(deadline))
                return;
        FOpen = FPending.rfind("HTTP/1.1 101", 0) == 0;
        FPending.erase(0, end + 4);
    }
    ~TWebSocketReader() { Close(); }
    TWebSocketReader(const TWebSocketReader&) = delete;
    TWebSocketReader& operator=(const TWebSocketReader&) = delete;

    bool Open() const { return FOpen; }
    void Close() {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

    // The text messages complete within timeoutMs (at least one when any arrives).
    std::vector<TWebSocketMessage> Read(int timeoutMs) {
        std::vector<TWebSocketMessage> messages;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            TakeFrames(messages);
            if (!messages.empty() || !Receive(deadline))
                return messages;
        }
    }

private:
    bool Receive(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{FFd, POLLIN, 0};
        if (FFd < 0 || left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        char buffer[65536];
        const ssize_t n = ::recv(FFd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        FPending.append(buffer, static_cast<std::size_t>(n));
        FArrived = std::chrono::steady_clock::now();
        return true;
    }

    void TakeFrames(std::vector<TWebSocketMessage>& messages) {
        for (;;) {
            if (FPending.size() < 2)
                return;
            const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(FPending[i]); };
            const bool fin = byte(0) & 0x80;
            const int opcode = byte(0) & 0x0f;
            uint64_t length = byte(1) & 0x7f;
            std::size_t head = 2;
            if (length >= 126) {
                const std::size_t bytes = length == 126 ? 2 : 8;
                if (FPending.size() < head + bytes)
                    return;
                length = 0;
                for (std::size_t i = 0; i < bytes; ++i)
                    length = length << 8 | byte(head + i);
                head += bytes;
            }
            if (FPending.size() < head + length)
                return;
            const std::string payload = FPending.substr(head, length);
            FPending.erase(0, head + length);
            if (opcode == 0x1 || opcode == 0x0) // text, or its continuation
                FMessage += payload;
            if ((opcode == 0x1 || opcode == 0x0) && fin) {
                messages.push_back({FMessage, FArrived});
                FMessage.clear();
            }
        }
    }

    int FFd = -1;
    bool FOpen = false;
    std::string FPending;
    std::string FMessage;
    std::chrono::steady_clock::time_point FArrived;
};
