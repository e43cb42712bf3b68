// LoadSettings: every key reaches its own field with its own rule and default.
#include "SettingsLoader.h"
#include "MonitorCoreFixture.h"
#include "MqttSettings.h"
#include "SettingsKeys.h"

#include <cstdio>
#include <functional>

namespace {

// One row per setting key: the text written under Section/Key, the value that text must load as,
// the value LoadSettings must fall back to when the key is missing or unusable, and an accessor
// that reads the matching field widened to double, so int, bool and float fields all compare
// through one exact EXPECT_EQ.
struct TKeyCase {
    const char* Section;
    const char* Key;
    const char* Text; // a valid, non-default value
    double Expected;  // what Text gives
    double Default;   // what a missing or unusable value gives
    std::function<double(const TMonitorSettings&)> Field;
};

// Widening to double keeps every int32, bool and float value exact, so comparing against Expected
// and Default stays exact.
#define FIELD(name) [](const TMonitorSettings& s) { return static_cast<double>(s.name); }
// Single-precision fields hold the nearest float of the text's value.
constexpr double F(double v) {
    // Rounding through float gives what a float field actually holds: "0.05" loads as the float
    // nearest 0.05, which differs from the double 0.05, so expected and default values of float
    // fields pass through F.
    return static_cast<double>(static_cast<float>(v));
}

// Built once on first use and shared by every test. Names such as "Hysteresis", "Delay", "Over
// Trigger" and "Delta T1 Samples" occur in more than one section, so only the section tells those
// keys apart.
const std::vector<TKeyCase>& KeyCases() {
    static const std::vector<TKeyCase> cases = {
        {"General", "Cycles per sample", "12", 12, 10, FIELD(FIntCyclesPerSample)},
        {"General", "Calibration Counts", "120000", 120000, 150000, FIELD(FCalibrationCounts)},
        {"General", "Voltage K Factor", "5.5", 5.5, F(6.83168), FIELD(FVoltageKFactor)},
        {"General", "Base Frequency", "50", 50, 60, FIELD(FBaseFreq)},
        {"General", "Average Reading Samples", "5", 5, 10, FIELD(FShortAvgCount)},
        {"General", "Plot Every", "3", 3, 1, FIELD(FPlotEvery)},
        {"General", "Display Window Seconds", "100", 100, 50, FIELD(FDisplayWindowSeconds)},
        {"General", "Recording Off", "1", 1, 0, FIELD(FRecordingOff)},
        {"General", "Use UTC", "0", 0, 1, FIELD(FUseUTC)},
        {"General", "Play Trigger Sound", "0", 0, 1, FIELD(FPlayTriggerSound)},
        {"General", "Play Trigger Completed Sound", "0", 0, 1, FIELD(FTriggerCompletedSound)},
        {"Delta 1", "Threshold", "0.05", F(0.05), F(0.019), FIELD(FDeltaTrig1Threshold)},
        {"Delta 1", "Minimum slope", "0.004", F(0.004), F(0.001), FIELD(FDeltaTrig1MinSlope)},
        {"Delta 1", "T1 Samples", "11", 11, 18, FIELD(FDeltaTrig1T1)},
        {"Delta 1", "T2 Samples", "41", 41, 51, FIELD(FDeltaTrig1T2)},
        {"Delta 1", "T3 Samples", "21", 21, 30, FIELD(FDeltaTrig1T3)},
        {"Delta 1", "Hysteresis", "0.003", F(0.003), F(0.002), FIELD(FDeltaTrig1Hysteresis)},
        {"Delta 1", "Delay", "4000", 4000, 3000, FIELD(FDeltaTrig1Delay)},
        {"Over Under", "Over Trigger", "60.1", F(60.1), F(60.05), FIELD(FOverThreshold)},
        {"Over Under", "Under Trigger", "59.8", F(59.8), F(59.94), FIELD(FUnderThreshold)},
        {"Over Under", "OU Trigger Delay", "7000", 7000, 5000, FIELD(FOUTriggerDelay)},
        {"Over Under", "OU Hysteresis", "0.005", F(0.005), F(0.002), FIELD(FOUTriggerHysteresis)},
        {"VT df/dt", "Slope", "0.01", F(0.01), F(0.0035), FIELD(FVtDfdtThreshold)},
        {"VT df/dt", "Slope Time Samples", "30", 30, 24, FIELD(FVtDfdtTimeSamples)},
        {"VT df/dt", "Displacement Time Samples", "8", 8, 6, FIELD(FVtDfdtOffset)},
        {"VT df/dt", "Hysteresis", "0.0002", F(0.0002), F(0.0001), FIELD(FVtDfdtHysteresis)},
        {"VT df/dt", "Minimum delta", "0.02", F(0.02), F(0.018), FIELD(FVtDfdtMinDelta)},
        {"VT df/dt", "Delta T1 Samples", "12", 12, 18, FIELD(FVtDfdtT1Samples)},
        {"VT df/dt", "Delta T2 Samples", "40", 40, 51, FIELD(FVtDfdtT2Samples)},
        {"Voltage", "Over Trigger", "130", 130, 125, FIELD(FVoltOverThreshold)},
        {"Voltage", "Under Trigger", "100", 100, 105, FIELD(FVoltUnderThreshold)},
        {"Voltage", "Delay", "6000", 6000, 5000, FIELD(FVoltOUDelay)},
        {"Voltage", "Hysteresis", "0.75", 0.75, 0.5, FIELD(FVoltOUHysteresis)},
        {"Voltage", "Delta Threshold", "2.5", 2.5, 2.0, FIELD(FVoltDeltaThreshold)},
        {"Voltage", "Delta T1 Samples", "4", 4, 3, FIELD(FVoltDeltaT1)},
        {"Voltage", "Delta T2 Samples", "12", 12, 10, FIELD(FVoltDeltaT2)},
        {"Voltage", "Delta T3 Samples", "5", 5, 2, FIELD(FVoltDeltaT3)},
        {"Voltage", "Delta Hysteresis", "0.25", 0.25, 0.5, FIELD(FVoltDeltaHysteresis)},
        {"Voltage", "Delta Delay", "3500", 3500, 3000, FIELD(FVoltDeltaDelay)},
        {"Voltage", "Step Threshold", "4.5", 4.5, 3.0, FIELD(FVoltStepThreshold)},
        {"Voltage", "Step Hysteresis", "1.5", 1.5, 0.5, FIELD(FVoltStepHysteresis)},
        {"Voltage", "Step Delay", "2500", 2500, 3000, FIELD(FVoltStepDelay)},
        {"Voltage", "Show Voltage", "0", 0, 1, FIELD(FShowVoltage)},
        {"Voltage", "Min Axis Span", "30", 30, 20, FIELD(FVoltMinAxisSpan)},
    };
    return cases;
}

// Values no setting takes by default, so a field that LoadSettings forgets shows up.
void Scramble(TMonitorSettings& s) {
    // Value-initialising first also resets any field not listed below. The listed fields,
    // including the derived slope time and the four VT df/dt points, then get values that no
    // default matches.
    s = TMonitorSettings{};
    s.FIntCyclesPerSample = 3;
    s.FCalibrationCounts = 1;
    s.FVoltageKFactor = 1;
    s.FBaseFreq = 1;
    s.FShortAvgCount = 1;
    s.FPlotEvery = 9;
    s.FDisplayWindowSeconds = 9;
    s.FRecordingOff = true;
    s.FUseUTC = s.FPlayTriggerSound = s.FTriggerCompletedSound = s.FShowVoltage = false;
    s.FDeltaTrig1Threshold = s.FDeltaTrig1MinSlope = s.FDeltaTrig1Hysteresis = 9;
    s.FDeltaTrig1T1 = s.FDeltaTrig1T2 = s.FDeltaTrig1T3 = s.FDeltaTrig1Delay = 9;
    s.FOverThreshold = s.FUnderThreshold = s.FOUTriggerHysteresis = 9;
    s.FOUTriggerDelay = 9;
    s.FVtDfdtThreshold = s.FVtDfdtHysteresis = s.FVtDfdtMinDelta = s.FVtDfdtTimeSeconds = 9;
    s.FVtDfdtTimeSamples = s.FVtDfdtOffset = s.FVtDfdtT1Samples = s.FVtDfdtT2Samples = 9;
    s.FVtDfdtPoint1 = s.FVtDfdtPoint2 = s.FVtDfdtPoint3 = s.FVtDfdtPoint4 = 9;
    s.FVoltOverThreshold = s.FVoltUnderThreshold = s.FVoltOUHysteresis = 9;
    s.FVoltDeltaThreshold = s.FVoltDeltaHysteresis = s.FVoltStepThreshold = 9;
    s.FVoltStepHysteresis = s.FVoltMinAxisSpan = 9;
    s.FVoltOUDelay = s.FVoltDeltaT1 = s.FVoltDeltaT2 = s.FVoltDeltaT3 = 9;
    s.FVoltDeltaDelay = s.FVoltStepDelay = 9;
    s.FDataDirectory = s.FLogFile = s.FTriggerWavFile = "x";
}

class SettingsLoaderTest : public MonitorCoreFixture {
protected:
    // Checks every table default, then the values LoadSettings derives or hands on outside the
    // table: frequency resolution, slope time, the four VT df/dt points, port name, buffer size
    // and window caption. Context names the scenario in failure messages.
    void ExpectAllDefaults(const char* context) {
        const TMonitorSettings& s = FCore->Settings();
        for (const TKeyCase& c : KeyCases())
            EXPECT_EQ(c.Field(s), c.Default) << context << ": " << c.Section << "/" << c.Key;
        // Resolution comes from the defaults as 60 * 1000 / 150000 = 0.4. The case "Base
        // Frequency=50, Calibration Counts=125000" gives the same 0.4.
        EXPECT_FLOAT_EQ(s.FFreqResolution, 0.4f) << context;
        EXPECT_FLOAT_EQ(s.FVtDfdtTimeSeconds, 4.0f) << context;
        // The points follow from the default sample counts 24 (slope), 6 (displacement) and 18
        // (T1): 24 + 6 + 18 + 1 = 49, 49 - 6 = 43, 6 + 18 + 1 = 25, 25 - 6 = 19.
        EXPECT_EQ(s.FVtDfdtPoint1, 49) << context;
        EXPECT_EQ(s.FVtDfdtPoint2, 43) << context;
        EXPECT_EQ(s.FVtDfdtPoint3, 25) << context;
        EXPECT_EQ(s.FVtDfdtPoint4, 19) << context;
        EXPECT_EQ(s.FTriggerWavFile, "trigger.wav") << context;
        EXPECT_EQ(FCore->PortName(), "COM1") << context;
        EXPECT_EQ(FCore->BufferSize(), 300) << context;
        EXPECT_EQ(FView.Caption, "Ondrix #1") << context;
    }
};

} // namespace

// Without a settings file, LoadSettings must replace every scrambled field with its default. The
// empty data directory draws exactly one warning, and the chart axes and window bounds still reach
// the view.
TEST_F(SettingsLoaderTest, NoSettingsFileGivesEveryDefault) {
    Scramble(FCore->EditSettings());
    FCore->LoadSettings();
    ExpectAllDefaults("no file");
    const TMonitorSettings& s = FCore->Settings();
    EXPECT_EQ(s.FDataDirectory, "");
    EXPECT_EQ(s.FLogFile, "Ondrixlog.txt");
    EXPECT_EQ(FView.Warnings, std::vector<std::string>{"Data directory does not exist!"});
    EXPECT_TRUE(FView.Axes.ShowVoltage);
    EXPECT_FALSE(FView.Axes.FreqAutoScale);
    // Graph AutoScale is off by default, so the axis is fixed at ±0.07 around the 60 Hz base.
    EXPECT_DOUBLE_EQ(FView.Axes.FreqMin, 60 - 0.07);
    EXPECT_DOUBLE_EQ(FView.Axes.FreqMax, 60 + 0.07);
    // One bounds entry even without a file, so a missing Remember Window Position acts as "1".
    // Top, Left, Width and Height then take 0, 0, 600 and 500.
    ASSERT_EQ(FView.Bounds.size(), 1u);
    EXPECT_EQ(FView.Bounds[0].Top, 0);
    EXPECT_EQ(FView.Bounds[0].Left, 0);
    EXPECT_EQ(FView.Bounds[0].Width, 600);
    EXPECT_EQ(FView.Bounds[0].Height, 500);
}

TEST_F(SettingsLoaderTest, GarbageValuesGiveEveryDefault) {
    std::string ini;
    // Every table key is written as "garbage" under its own section header, so each key is present
    // but unusable.
    for (const char* section : {"General", "Delta 1", "Over Under", "VT df/dt", "Voltage"}) {
        ini += std::string("[") + section + "]\n";
        for (const TKeyCase& c : KeyCases())
            if (std::string(c.Section) == section)
                ini += std::string(c.Key) + "=garbage\n";
    }
    // A line without "=" and a header without its closing bracket must be passed over. They must
    // not end parsing or turn any field away from its default.
    ini += "this line is no setting\n[Window\n";
    WriteIni(ini);
    Scramble(FCore->EditSettings());
    FCore->LoadSettings();
    ExpectAllDefaults("garbage");
}

TEST_F(SettingsLoaderTest, EachKeyReachesItsOwnFieldOnly) {
    for (const TKeyCase& c : KeyCases()) {
        // Only one key is in the file each round. Any other field that leaves its default shows
        // the key went into the wrong field, or was read from a same-named key of another section.
        WriteIni(std::string("[") + c.Section + "]\n" + c.Key + "=" + c.Text + "\n");
        // Scrambling every round keeps a value set in the previous round from passing as loaded.
        Scramble(FCore->EditSettings());
        FCore->LoadSettings();
        for (const TKeyCase& other : KeyCases()) {
            // The case is picked by identity, not by key name, because names repeat across
            // sections.
            const double expected = &other == &c ? c.Expected : other.Default;
            EXPECT_EQ(other.Field(FCore->Settings()), expected)
                << "after setting " << c.Section << "/" << c.Key << ", field of " << other.Section
                << "/" << other.Key;
        }
    }
}

// Base Frequency (default 60) accepts only whole decimal integers, with leading blanks and a sign
// allowed. Decimals, trailing text, exponent form, empty text and values beyond int32 all fall
// back to 60.
TEST_F(SettingsLoaderTest, IntegerRule) {
    struct TCase {
        const char* Text;
        int32_t Expected;
    } const cases[] = {
        {"50", 50},  {" 50", 50},   {"+50", 50}, {"-50", -50}, {"50.0", 60},
        {"50x", 60}, {"fifty", 60}, {"", 60},    {"5e1", 60},  {"99999999999", 60},
    };
    for (const TCase& c : cases) {
        WriteIni(std::string("[General]\nBase Frequency=") + c.Text + "\n");
        FCore->LoadSettings();
        EXPECT_EQ(FCore->Settings().FBaseFreq, c.Expected) << "\"" << c.Text << "\"";
    }
}

// Delta 1 Threshold (default 0.019) parses with the user's decimal separator. Under "." the text
// "0,05" is unusable; under "," the text "0.05" is. Exponent form and a sign are accepted, and "1"
// needs no separator.
TEST_F(SettingsLoaderTest, FloatRuleFollowsTheUsersDecimalSeparator) {
    struct TCase {
        const char* Separator;
        const char* Text;
        float Expected;
    } const cases[] = {
        {".", "0.05", 0.05f},  {".", "5e-2", 0.05f}, {".", "0,05", 0.019f},
        {".", "", 0.019f},     {".", "abc", 0.019f}, {",", "0,05", 0.05f},
        {",", "0.05", 0.019f}, {",", "1", 1.0f},     {".", "-0.5", -0.5f},
    };
    for (const TCase& c : cases) {
        // The format is set before each load, so each case parses under its own separator.
        TFormatSettings fs;
        fs.DecimalSeparator = c.Separator;
        SetUserFormat(fs);
        WriteIni(std::string("[Delta 1]\nThreshold=") + c.Text + "\n");
        FCore->LoadSettings();
        EXPECT_EQ(FCore->Settings().FDeltaTrig1Threshold, c.Expected)
            << "'" << c.Separator << "' \"" << c.Text << "\"";
    }
}

// Defaults must still come out exact when the user's separator is ",", for example Voltage K
// Factor 6.83168 and Threshold 0.019.
TEST_F(SettingsLoaderTest, DefaultsHoldOnADecimalCommaSystemWithoutAFile) {
    TFormatSettings fs;
    fs.DecimalSeparator = ",";
    SetUserFormat(fs);
    Scramble(FCore->EditSettings());
    FCore->LoadSettings();
    ExpectAllDefaults("decimal comma");
}

// Both flags read the same text by different rules. Use UTC is on for any text except exactly "0";
// Recording Off is on only for exactly "1". The case "01" shows both rules compare text, not
// numbers.
TEST_F(SettingsLoaderTest, FlagRulesDifferOnlyForHandEditedText) {
    struct TCase {
        const char* Text;
        bool UnlessZero; // "Use UTC"
        bool IfOne;      // "Recording Off"
    } const cases[] = {
        {"1", true, true}, {"0", false, false}, {"yes", true, false},
        {"", true, false}, {"01", true, false},
    };
    for (const TCase& c : cases) {
        WriteIni(std::string("[General]\nUse UTC=") + c.Text + "\nRecording Off=" + c.Text + "\n");
        FCore->LoadSettings();
        EXPECT_EQ(FCore->Settings().FUseUTC, c.UnlessZero) << "\"" << c.Text << "\"";
        EXPECT_EQ(FCore->Settings().FRecordingOff, c.IfOne) << "\"" << c.Text << "\"";
    }
}

// Each case writes one or two General keys and checks one clamp, fallback or derived value.
// Average Reading Samples is capped at 20, yet 0 passes unchanged.
TEST_F(SettingsLoaderTest, LimitsAndFallBacksOfGeneralKeys) {
    struct TCase {
        const char* Ini;
        std::function<bool(const TMonitorSettings&)> Holds;
        const char* What;
    } const cases[] = {
        {"Average Reading Samples=35",
         [](const TMonitorSettings& s) { return s.FShortAvgCount == 20; }, "35 -> 20"},
        {"Average Reading Samples=0",
         [](const TMonitorSettings& s) { return s.FShortAvgCount == 0; }, "0 stays 0"},
        {"Cycles per sample=0",
         [](const TMonitorSettings& s) {
             // Zero or negative cycles fall back to 10. Slope time is then computed from that 10,
             // giving the default 4 s; at 20 cycles it doubles to 8 s.
             return s.FIntCyclesPerSample == 10 && s.FVtDfdtTimeSeconds == 4.0f;
         },
         "0 -> 10"},
        {"Cycles per sample=-3",
         [](const TMonitorSettings& s) { return s.FIntCyclesPerSample == 10; }, "-3 -> 10"},
        {"Cycles per sample=20",
         [](const TMonitorSettings& s) { return s.FVtDfdtTimeSeconds == 8.0f; },
         "slope time follows cycles"},
        {"Calibration Counts=0",
         [](const TMonitorSettings& s) {
             // A calibration count of 0 falls back to 150000, so resolution comes out 60 * 1000 /
             // 150000 = 0.4.
             return s.FCalibrationCounts == 150000 && s.FFreqResolution == 0.4f;
         },
         "calibration 0 -> default"},
        {"Voltage K Factor=0",
         [](const TMonitorSettings& s) { return s.FVoltageKFactor == 6.83168f; },
         "K factor 0 -> default"},
        {"Base Frequency=50\nCalibration Counts=125000",
         [](const TMonitorSettings& s) { return s.FFreqResolution == 0.4f; },
         "resolution 50*1000/125000"},
        {"Trigger Wav File=alarm.wav",
         [](const TMonitorSettings& s) { return s.FTriggerWavFile == "alarm.wav"; }, "wav"},
    };
    for (const TCase& c : cases) {
        WriteIni(std::string("[General]\n") + c.Ini + "\n");
        FCore->LoadSettings();
        EXPECT_TRUE(c.Holds(FCore->Settings())) << c.What;
    }
}

// Only the slope, displacement and T1 counts change: 10 + 3 + 5 + 1 = 19, 19 - 3 = 16, 3 + 5 + 1 =
// 9, 9 - 3 = 6.
TEST_F(SettingsLoaderTest, VtRocIndicesFollowTheirSamples) {
    WriteIni("[VT df/dt]\nSlope Time Samples=10\nDisplacement Time Samples=3\n"
             "Delta T1 Samples=5\n");
    FCore->LoadSettings();
    const TMonitorSettings& s = FCore->Settings();
    EXPECT_EQ(s.FVtDfdtPoint1, 19);
    EXPECT_EQ(s.FVtDfdtPoint2, 16);
    EXPECT_EQ(s.FVtDfdtPoint3, 9);
    EXPECT_EQ(s.FVtDfdtPoint4, 6);
}

// Point2 = 2147483647 - 2147483648 + 1 = 0 and Point4 = -2147483648 + 1 = -2147483647. The points
// must land on these values even though slope plus displacement alone exceeds int32.
TEST_F(SettingsLoaderTest, VtRocIndicesOfAbsurdSamplesStayAtTheIntegerLimits) {
    WriteIni("[VT df/dt]\nSlope Time Samples=2147483647\nDisplacement Time Samples=2147483647\n"
             "Delta T1 Samples=-2147483648\n");
    FCore->LoadSettings();
    const TMonitorSettings& s = FCore->Settings();
    EXPECT_EQ(s.FVtDfdtPoint1, 2147483647); // 2^31 - 1 + 2^31 - 1 - 2^31 + 1 = 2^31
    EXPECT_EQ(s.FVtDfdtPoint2, 0);
    EXPECT_EQ(s.FVtDfdtPoint3, 0);
    EXPECT_EQ(s.FVtDfdtPoint4, -2147483647);
}

// A stored directory gets one "/" appended if it lacks one, while a trailing "\" is kept as
// stored. The log file then sits directly inside the held directory.
TEST_F(SettingsLoaderTest, DataDirectoryGetsOneSeparatorAndTheLogLivesThere) {
    struct TCase {
        std::string Stored, Held;
    } const cases[] = {
        {FDir.Path().string(), FDir.Dir()},
        {FDir.Dir(), FDir.Dir()},
        {FDir.Path().string() + "\\", FDir.Path().string() + "\\"},
    };
    for (const TCase& c : cases) {
        WriteIni("[General]\nData Directory=" + c.Stored + "\n", false);
        // Cleared so each check sees only the warnings of this load.
        FView.Warnings.clear();
        FCore->LoadSettings();
        EXPECT_EQ(FCore->Settings().FDataDirectory, c.Held);
        EXPECT_EQ(FCore->Settings().FLogFile, c.Held + "Ondrixlog.txt");
    }
    // The first two exist; "dir\" does not on this system.
    WriteIni("[General]\nData Directory=" + FDir.Path().string() + "\n", false);
    FView.Warnings.clear();
    FCore->LoadSettings();
    EXPECT_TRUE(FView.Warnings.empty());
    // A missing directory is still held, with its separator added, and draws one warning.
    WriteIni("[General]\nData Directory=" + FDir.File("missing") + "\n", false);
    FCore->LoadSettings();
    EXPECT_EQ(FView.Warnings, std::vector<std::string>{"Data directory does not exist!"});
    EXPECT_EQ(FCore->Settings().FDataDirectory, FDir.File("missing") + "/");
}

// The port text passes through unchanged even though it is no COM name. The whole Device Name,
// comma included, becomes the caption.
TEST_F(SettingsLoaderTest, PortNameIsKeptAsStoredAndDeviceNameBecomesTheCaption) {
    WriteIni("[General]\nCom port=/dev/ttyUSB0\n[Comnames]\nDevice Name=Grid, North\n");
    FCore->LoadSettings();
    EXPECT_EQ(FCore->PortName(), "/dev/ttyUSB0");
    EXPECT_EQ(FView.Caption, "Grid, North");
}

// Graph AutoScale is on for any present text except "0". Graph Scale 100 around Base Frequency 50
// spans 49.9 to 50.1, and an unusable Graph Scale keeps the ±0.07 default span.
TEST_F(SettingsLoaderTest, ChartAxes) {
    struct TCase {
        const char* Ini;
        bool ShowVoltage, AutoScale;
        double Min, Max;
    } const cases[] = {
        {"[General]\nGraph AutoScale=0\nGraph Scale=100\nBase Frequency=50", true, false, 49.9,
         50.1},
        {"[General]\nGraph AutoScale=word", true, true, 0, 0},
        {"[General]\nGraph AutoScale=", true, true, 0, 0},
        {"[General]\nGraph Scale=abc", true, false, 59.93, 60.07},
        {"[Voltage]\nShow Voltage=0", false, false, 59.93, 60.07},
    };
    for (const TCase& c : cases) {
        WriteIni(std::string(c.Ini) + "\n");
        // Counting calls shows that each load configures the chart exactly once.
        const int before = FView.ChartConfigs;
        FCore->LoadSettings();
        EXPECT_EQ(FView.ChartConfigs, before + 1) << c.Ini;
        EXPECT_EQ(FView.Axes.ShowVoltage, c.ShowVoltage) << c.Ini;
        EXPECT_EQ(FView.Axes.FreqAutoScale, c.AutoScale) << c.Ini;
        // Min and max are checked only while auto-scale is off.
        if (!c.AutoScale) {
            EXPECT_NEAR(FView.Axes.FreqMin, c.Min, 1e-9) << c.Ini;
            EXPECT_NEAR(FView.Axes.FreqMax, c.Max, 1e-9) << c.Ini;
        }
    }
}

// Only the exact text "1" hands bounds to the view. The unusable Height falls back to 500 while
// Top, Left and Width load; "0", "yes" and empty text add no second entry.
TEST_F(SettingsLoaderTest, WindowBoundsOnlyWhenRememberIsExactlyOne) {
    const std::string bounds = "[Window]\nTop=10\nLeft=20\nWidth=800\nHeight=x\n";
    WriteIni("[General]\nRemember Window Position=1\n" + bounds);
    FCore->LoadSettings();
    ASSERT_EQ(FView.Bounds.size(), 1u);
    EXPECT_EQ(FView.Bounds[0].Top, 10);
    EXPECT_EQ(FView.Bounds[0].Left, 20);
    EXPECT_EQ(FView.Bounds[0].Width, 800);
    EXPECT_EQ(FView.Bounds[0].Height, 500);
    for (const char* remember : {"0", "yes", ""}) {
        WriteIni(std::string("[General]\nRemember Window Position=") + remember + "\n" + bounds);
        FCore->LoadSettings();
        EXPECT_EQ(FView.Bounds.size(), 1u) << "\"" << remember << "\"";
    }
}

// One load hands the delays to the attached stage exactly once. The stage is detached at the end
// because it is a local that dies with the test.
TEST_F(SettingsLoaderTest, TriggerDelaysAreHandedToTheTriggerStage) {
    TFakeTriggerStage stage;
    FCore->SetTriggerStage(&stage);
    WriteIni("[Delta 1]\nDelay=1234\n");
    FCore->LoadSettings();
    EXPECT_EQ(stage.IntervalUpdates, 1);
    EXPECT_EQ(FCore->Settings().FDeltaTrig1Delay, 1234);
    FCore->SetTriggerStage(nullptr);
}

// Writes every known key with its own default text, opening a new section header whenever the
// section changes. Loading this file must match a default-constructed TMonitorSettings, leave the
// MQTT settings at their defaults and give the same view state as having no file.
TEST_F(SettingsLoaderTest, AFileThatStatesEveryDefaultLoadsAsNoFile) {
    std::string ini;
    std::string section;
    for (const TSettingsKey& key : SettingsKeys()) {
        if (key.Section != section)
            ini += "[" + (section = key.Section) + "]\n";
        ini += std::string(key.Key) + "=" + KeyDefault(key, TIniFile()) + "\n";
    }
    WriteIni(ini, false);
    Scramble(FCore->EditSettings());
    FCore->LoadSettings();
    // The type's own initialisers and the key defaults must agree field for field.
    EXPECT_TRUE(FCore->Settings() == TMonitorSettings());
    ExpectAllDefaults("every default stated");
    EXPECT_TRUE(ReadMqttSettings() == TMqttSettings());
    ASSERT_EQ(FView.Bounds.size(), 1u);
    EXPECT_EQ(FView.Bounds[0].Width, 600);
    EXPECT_EQ(FView.Bounds[0].Height, 500);
    EXPECT_DOUBLE_EQ(FView.Axes.FreqMin, 60 - 0.07);
}
