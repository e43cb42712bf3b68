/*
 * Frames packets between a NUL and the next CR; the vector form of Feed collects what the callback
 * form hands out.
 */
#include "Framer.h"

namespace {
constexpr char StartChar = '\0';
constexpr char StopChar = '\r';
} // namespace

std::vector<std::string> TPacketFramer::Feed(std::string_view bytes) {
    std::vector<std::string> packets;
    Feed(bytes, [&packets](const std::string& packet) { packets.push_back(packet); });
    return packets;
}

bool TPacketFramer::CutPacket(std::string& packet) {
    const std::size_t start = FBuffer.find(StartChar);
    if (start == std::string::npos)
        return false; // no start yet: the buffer waits for more characters
    FBuffer.erase(0, start);
    // The search starts at 1 to skip the NUL at 0. Example: "x\0ab\r" is cut to "\0ab\r", stop is
    // 3, and the packet is "ab".
    const std::size_t stop = FBuffer.find(StopChar, 1);
    if (stop == std::string::npos)
        return false;
    packet.assign(FBuffer, 1, stop - 1);
    FBuffer.erase(0, stop + 1);
    return true;
}
