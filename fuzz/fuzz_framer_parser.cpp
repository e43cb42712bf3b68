// The recorder's byte stream: framing, packet parsing, the frequency conversion and the
// escaping of bad packets for the log.
#include "EscapeForLog.h"
#include "Framer.h"
#include "MonitorSettings.h"
#include "PacketParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TMonitorSettings settings;
    TPacketFramer framer;
    // Fed in two pieces, as a serial port hands them over.
    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    const auto onPacket = [&](const std::string& packet) {
        // A packet ends at the first CR after its NUL; a later NUL belongs to the text.
        if (packet.find('\r') != std::string::npos)
            std::abort();
        const TParsedPacket parsed = ParsePacket(packet, 6.83168f);
        if (parsed.Count >= 0)
            (void)CountToFrequency(parsed.Count, settings);
        const std::string escaped = EscapeForLog(packet);
        for (const char c : escaped)
            if (static_cast<unsigned char>(c) < 0x20)
                std::abort(); // the log line would break
    };
    framer.Feed(bytes.substr(0, split), onPacket);
    framer.Feed(bytes.substr(split), onPacket);
    if (framer.Buffered() >= TPacketFramer::MaxBuffered)
        std::abort();
    return 0;
}
