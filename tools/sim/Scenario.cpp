/*
 * Turns a scenario and packet index into a grid sample, then into the text the recorder sends.
 * Every sample starts as 60 Hz and 120 V with repeatable jitter; the scenario then shifts or
 * replaces one of them on a cycle timed by index / rate. Scenarios() is the one table that
 * parsing, lookup by enum and the usage text all read.
 */
#include "Scenario.h"

#include <cmath>

namespace {

// A repeatable pseudo-random value in [-1, 1] for a packet index (splitmix64).
double Jitter(int64_t index, uint64_t stream) {
    // index × 2 plus the stream keeps streams 0 and 1 on separate inputs: index 5 feeds 10 and 11,
    // index 6 feeds 12 and 13.
    uint64_t z = static_cast<uint64_t>(index) * 2 + stream + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits give a value in [0, 2^53); dividing by 2^52 gives [0, 2), and subtracting 1
    // gives [-1, 1).
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

// Linear move from a to b while t runs from t0 to t1.
double Ramp(double t, double t0, double t1, double a, double b) {
    if (t <= t0)
        return a;
    if (t >= t1)
        return b;
    // Example: t 34 between 30 and 38, moving from 0 to -0.080, gives -0.040.
    return a + (b - a) * (t - t0) / (t1 - t0);
}

bool Within(double t, double from, double to) {
    // Half-open, so a boundary second belongs to the later window.
    return t >= from && t < to;
}

const char* const BadTexts[] = {"abc", "", "0", "275000", "-5", ",150000", "1500x0"};

} // namespace

const std::vector<TScenarioInfo>& Scenarios() {
    static const std::vector<TScenarioInfo> list = {
        {TScenario::Noise, "noise", "60 Hz and 120 V with a little noise", false},
        {TScenario::Step, "step", "frequency steps 40 mHz down for 40 s in every 120 s", false},
        {TScenario::Ramp, "ramp",
         "frequency falls 10 mHz/s for 8 s, holds, rises back; 120 s cycle", false},
        {TScenario::Over, "over", "over-frequency 60.080 Hz for 20 s in every 60 s", false},
        {TScenario::Under, "under", "under-frequency 59.900 Hz for 20 s in every 60 s", false},
        {TScenario::Sag, "sag", "voltage sags to 100 V for 10 s in every 60 s", true},
        {TScenario::Swell, "swell", "voltage swells to 130 V for 10 s in every 60 s", true},
        {TScenario::VStep, "vstep", "voltage steps 120 V -> 124 V for 15 s in every 30 s", true},
        {TScenario::Bad, "bad", "noise with every 4th packet broken (text, empty, out of range)",
         false},
        {TScenario::Mixed, "mixed",
         "a 120 s tour: frequency step, ramp back, over-frequency, voltage sag", true},
    };
    return list;
}

std::optional<TScenario> ParseScenario(std::string_view name) {
    for (const TScenarioInfo& info : Scenarios())
        if (name == info.Name)
            return info.Scenario;
    return std::nullopt;
}

const TScenarioInfo& ScenarioInfo(TScenario scenario) {
    for (const TScenarioInfo& info : Scenarios())
        if (info.Scenario == scenario)
            return info;
    // A scenario missing from the table gets the first entry.
    return Scenarios().front();
}

TSimSample ScenarioSample(TScenario scenario, int64_t index, double rate) {
    // Time comes from the index, not a clock: at 6 per second, index 300 is t 50. A zero or
    // negative rate puts every sample at t 0.
    const double t = rate > 0 ? static_cast<double>(index) / rate : 0.0;
    TSimSample s;
    s.Frequency = 60.0 + 0.002 * Jitter(index, 0);
    s.Voltage = 120.0 + 0.2 * Jitter(index, 1);
    const double t120 = std::fmod(t, 120.0);
    const double t60 = std::fmod(t, 60.0);
    switch (scenario) {
    case TScenario::Noise:
        break;
    case TScenario::Step:
        if (Within(t120, 40, 80))
            s.Frequency -= 0.040;
        break;
    case TScenario::Ramp:
        // The second ramp undoes the first. At t120 50 the sum is -0.080, at 74 it is -0.080 +
        // 0.040 = -0.040, and from 78 on it is 0.
        s.Frequency += Ramp(t120, 30, 38, 0, -0.080) - Ramp(t120, 70, 78, 0, -0.080);
        break;
    case TScenario::Over:
        if (Within(t60, 20, 40))
            s.Frequency = 60.080 + 0.002 * Jitter(index, 0);
        break;
    case TScenario::Under:
        if (Within(t60, 20, 40))
            s.Frequency = 59.900 + 0.002 * Jitter(index, 0);
        break;
    case TScenario::Sag:
        if (Within(t60, 20, 30))
            s.Voltage = 100.0 + 0.2 * Jitter(index, 1);
        break;
    case TScenario::Swell:
        if (Within(t60, 20, 30))
            s.Voltage = 130.0 + 0.2 * Jitter(index, 1);
        break;
    case TScenario::VStep:
        if (Within(std::fmod(t, 30.0), 15, 30))
            s.Voltage += 4.0;
        break;
    case TScenario::Bad:
        // Indices 3, 7, 11 break with (index / 4) equal to 0, 1, 2, so they carry "abc", the empty
        // text and "0". The list wraps after its seventh entry.
        if (index % 4 == 3) {
            s.Bad = true;
            s.BadText = BadTexts[(index / 4) % std::size(BadTexts)];
        }
        break;
    case TScenario::Mixed:
        // 0-15 s calm, 15-35 s a 40 mHz step down, 35-40 s back up, 55-75 s over-frequency,
        // 85-95 s a voltage sag, then calm to the end of the cycle.
        s.Frequency += Ramp(t120, 15, 15.2, 0, -0.040) - Ramp(t120, 35, 40, 0, -0.040);
        if (Within(t120, 55, 75))
            s.Frequency += 0.070;
        if (Within(t120, 85, 95))
            s.Voltage = 100.0 + 0.2 * Jitter(index, 1);
        break;
    }
    return s;
}

int32_t FrequencyToCount(double hz) {
    // Higher frequencies give lower counts: 60 Hz gives exactly 150000, and 60.080 Hz gives 150000
    // × (2 − 1.001333) = 149800.
    return static_cast<int32_t>(std::lround(SimCalibrationCounts * (2.0 - hz / SimBaseFrequency)));
}

int32_t VoltsToRaw(double volts) {
    // 120 V gives 120 × 64 × 6.83168 = 52467.3, rounded to 52467.
    return static_cast<int32_t>(std::lround(volts * 64.0 * SimVoltageKFactor));
}

std::string PacketText(const TSimSample& sample, bool withVoltage) {
    // A broken packet ignores withVoltage.
    if (sample.Bad)
        return sample.BadText;
    std::string text = std::to_string(FrequencyToCount(sample.Frequency));
    if (withVoltage) {
        text += ',';
        text += std::to_string(VoltsToRaw(sample.Voltage));
    }
    return text;
}
