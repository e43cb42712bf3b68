#pragma once
// Cuts the recorder's byte stream into packets: a packet is the text between a NUL and
// the next CR, both stripped. Bytes outside a NUL..CR pair (a stray LF, line noise) are
// dropped without a report. Whenever the buffer reaches MaxBuffered characters without a
// complete packet it is thrown away and the framer is again outside a packet, so a
// device that never sends a NUL cannot make the buffer grow.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TPacketFramer {
public:
    static constexpr std::size_t MaxBuffered = 1024;

    // Appends bytes and returns the packets they complete, oldest first.
    std::vector<std::string> Feed(std::string_view bytes);
    // Same, handing each packet to onPacket as soon as it is cut, so a caller sees
    // packets in order even when handling one of them takes a while.
    template <class F> void Feed(std::string_view bytes, F&& onPacket);

    // Forgets everything buffered (the port was closed or cleared).
    void Clear() { FBuffer.clear(); }
    std::size_t Buffered() const { return FBuffer.size(); }

private:
    // Cuts the next packet out of the buffer; false when none is complete.
    bool CutPacket(std::string& packet);

    std::string FBuffer;
};

template <class F> void TPacketFramer::Feed(std::string_view bytes, F&& onPacket) {
    std::string packet;
    // Feed byte runs no longer than what still fits below the limit, so the limit is
    // checked exactly as often as a character-by-character reader would check it.
    while (!bytes.empty()) {
        const std::size_t room = MaxBuffered - FBuffer.size();
        const std::size_t take = bytes.size() < room ? bytes.size() : room;
        FBuffer.append(bytes.data(), take);
        bytes.remove_prefix(take);
        while (CutPacket(packet))
            onPacket(packet);
        if (FBuffer.size() >= MaxBuffered)
            FBuffer.clear();
    }
}
