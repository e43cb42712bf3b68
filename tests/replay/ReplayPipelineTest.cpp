#include "ReplayPipeline.h"

#include "FormatSettings.h"
#include "NumberFormat.h"
#include "PacketParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

double Parsed(const std::string& text) {
    double value = 0;
    EXPECT_TRUE(TryStrToFloat(text, value, MachineFormat())) << text;
    return value;
}

} // namespace

// The hourly files keep 1 mHz of a frequency the device measured in 0.4 mHz counts.
// The replay's count for the written value is the count nearest to it: one count (0.4 mHz)
// from the device's at most, and the device's own whenever that one is the nearest.
TEST(ReplayPipelineTest, TheCountOfAWrittenFrequencyIsTheNearestOne) {
    TMonitorSettings settings;
    int exact = 0;
    const int counts = 4000;
    for (int32_t device = 148000; device < 148000 + counts; ++device) {
        const float f = CountToFrequency(device, settings);
        const double written = Parsed(FormatFloat("#.000", f, MachineFormat()));
        std::string packet;
        TReplayPipeline::ComposePacket({0, static_cast<float>(written), 0}, settings, packet);
        const int32_t replayed = ParsePacket(packet, settings.FVoltageKFactor).Count;
        ASSERT_LE(std::abs(replayed - device), 1) << f << " written " << written;
        // Nearest; a value midway between two counts (60.001 is 2.5 counts from 60.000)
        // goes the way playback rounds it, so the tie is allowed the single-precision step.
        const double distance = std::abs(CountToFrequency(replayed, settings) - written);
        for (int32_t other : {replayed - 1, replayed + 1})
            EXPECT_LE(distance, std::abs(CountToFrequency(other, settings) - written) + 1e-5);
        exact += replayed == device;
    }
    // Of five neighbouring counts (2 mHz), the one on a whole mHz and those whose nearest
    // whole mHz leads back to them come back exactly; the others are one count off.
    EXPECT_GE(exact, counts * 2 / 5);
    EXPECT_LT(exact, counts);
}

TEST(ReplayPipelineTest, AWrittenVoltageComesBackAsTheSameText) {
    TMonitorSettings settings;
    for (double v = 90.0; v < 140.0; v += 0.1) {
        const std::string written = FormatFloat("0.0", v, MachineFormat());
        std::string packet;
        TReplayPipeline::ComposePacket({0, 60.0f, static_cast<float>(Parsed(written))}, settings,
                                       packet);
        const TParsedPacket parsed = ParsePacket(packet, settings.FVoltageKFactor);
        EXPECT_EQ(FormatFloat("0.0", parsed.Volt, MachineFormat()), written) << packet;
    }
}

TEST(ReplayPipelineTest, AReadingWithoutVoltageIsACountAlone) {
    TMonitorSettings settings;
    std::string packet;
    TReplayPipeline::ComposePacket({0, 60.0f, 0}, settings, packet);
    EXPECT_EQ(packet, "150000");
    TReplayPipeline::ComposePacket({0, 59.9f, 120.0f}, settings, packet);
    EXPECT_EQ(packet, "150250,52467");
}

// The pipeline is handed the parsed packet without its text: it must be what the text
// parses to, for ordinary readings and for counts and voltages no text can carry.
TEST(ReplayPipelineTest, TheParsedPacketIsWhatItsTextParsesTo) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float freqs[] = {60.0f, 59.9f, 50.013f, 20.0f, 100.0f, 0.0f, -5.0f, 1.0e12f, inf, nan};
    const float volts[] = {0.0f, 120.0f, 0.1f, 239.9f, -3.0f, 4.0e7f, 1.0e12f, inf, nan};
    const float factors[] = {1.0f, 0.8f, 3.3f};
    TMonitorSettings settings;
    for (float factor : factors) {
        settings.FVoltageKFactor = factor;
        for (float f : freqs)
            for (float v : volts) {
                std::string text;
                TReplayPipeline::ComposePacket({0, f, v}, settings, text);
                const TParsedPacket expected = ParsePacket(text, factor);
                const TParsedPacket got = TReplayPipeline::ParsedPacket({0, f, v}, settings);
                EXPECT_EQ(got.Count, expected.Count) << f << " Hz " << v << " V: " << text;
                EXPECT_EQ(std::memcmp(&got.Volt, &expected.Volt, sizeof got.Volt), 0)
                    << f << " Hz " << v << " V x " << factor << ": " << text;
            }
    }
}
