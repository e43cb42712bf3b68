#pragma once
// What the simulated recorder sends, as a pure function of the scenario and the packet's
// index: the same arguments always give the same packet, so tests can predict a run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TScenario { Noise, Step, Ramp, Over, Under, Sag, Swell, VStep, Bad, Mixed };

struct TScenarioInfo {
    TScenario Scenario;
    const char* Name;
    const char* Description;
    bool CarriesVoltage; // voltage scenarios always send a voltage
};

const std::vector<TScenarioInfo>& Scenarios();
std::optional<TScenario> ParseScenario(std::string_view name);
const TScenarioInfo& ScenarioInfo(TScenario scenario);

// One reading of the simulated grid. A bad sample carries the broken packet text the
// device sends instead of a reading.
struct TSimSample {
    double Frequency = 60.0; // Hz
    double Voltage = 120.0;  // V
    bool Bad = false;
    std::string BadText;
};

// The recorder's calibration: this count means exactly the base frequency.
constexpr int32_t SimCalibrationCounts = 150000;
constexpr int32_t SimBaseFrequency = 60;
constexpr double SimVoltageKFactor = 6.83168;

// The sample number index (0, 1, ...) of a run sending rate packets per second.
TSimSample ScenarioSample(TScenario scenario, int64_t index, double rate);

// The count the recorder sends for a frequency: 150000 x (2 - f / 60), rounded.
int32_t FrequencyToCount(double hz);
// The raw voltage value for volts: v x 64 x 6.83168, rounded.
int32_t VoltsToRaw(double volts);

// The packet text without its NUL and CR: "count", "count,raw" or the bad text.
std::string PacketText(const TSimSample& sample, bool withVoltage);
