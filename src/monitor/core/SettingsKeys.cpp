/*
 * Holds the one table of settings keys and reads it into the settings structures. KeyRows lists
 * each key's section, name, member pointer, default text and rules. ReadSettingsKeys walks the
 * table, and for each row whose member pointer belongs to the target structure it converts the
 * stored text by the row's rule, falling back to the row's default parsed by the same rule. The
 * dialog helpers answer from the same rows, so the monitor and the dialog agree except where a row
 * names its own dialog default or show mode. The table is a function-local static, reached only
 * through KeyRows.
 */
#include "SettingsKeys.h"

#include "FormatSettings.h"
#include "NumberFormat.h"
#include "SettingsLoader.h"

#include <stdexcept>
#include <type_traits>

namespace {

using R = TSettingRule;
using D = TDialogShow;
using M = TMonitorSettings;
using P = TShellSettings;
using Q = TMqttSettings;
using B = TWebSettings;
using N = TComNames;
using W = TWindowBounds;

// Makes the default of the MQTT Topic Prefix row. It reads only the Comnames rows of the same
// file, so Device Name comes from the file or from its table default. No MQTT row is evaluated
// here, so this cannot reach itself again through the Topic Prefix row.
std::string TopicPrefixOfDeviceName(const TIniFile& ini) {
    TComNames names;
    ReadSettingsKeys(ini, names);
    return DefaultTopicPrefix(names.DeviceName);
}

// Where the dialog and the monitor read a key differently, the row says so and why:
// - "Graph Scale": the dialog shows 60 when the key is missing, the monitor uses 70; the
//   dialog's design was made with 60 and an untouched dialog has always stored 60.
// - "Graph AutoScale" and "Remember Window Position": the dialog's check boxes read a
//   hand-edited text other than "0" and "1" the other way round from the monitor, and
//   the next confirmation stores the box's reading; both as the program has always done.
// - "Cycles per sample": 0 or less would stop every clock and timer that counts in sample
//   periods, so 10 stands in for it, in the monitor and in the dialog's read-outs alike.
const std::vector<TSettingsKey>& KeyRows() {
    // Built on first use, so settings made during static start-up find it complete.
    static const std::vector<TSettingsKey> rows = {
        {"General", "Calibration Counts", &M::FCalibrationCounts, "150000", R::NonZeroInteger},
        {"General", "Com port", &P::FComPort, "COM1", R::Text},
        {"General", "Data Directory", &M::FDataDirectory, "", R::Directory},
        {"General", "Base Frequency", &M::FBaseFreq, "60", R::Integer},
        {"General", "Average Reading Samples", &M::FShortAvgCount, "10", R::Integer},
        {"General", "Graph Scale", &P::FGraphScale, "70", R::Number, D::AsRead, "60"},
        {"General", "Cycles per sample", &M::FIntCyclesPerSample, "10", R::Count},
        {"General", "Voltage K Factor", &M::FVoltageKFactor, "6.83168", R::NonZeroNumber},
        {"General", "Trigger Wav File", &M::FTriggerWavFile, "trigger.wav", R::Text},
        {"General", "Display Window Seconds", &M::FDisplayWindowSeconds, "50", R::Integer,
         D::Seconds},
        {"General", "Graph AutoScale", &P::FGraphAutoScale, "0", R::FlagUnlessZero,
         D::CheckedIfOne},
        {"General", "Recording Off", &M::FRecordingOff, "0", R::FlagIfOne},
        {"General", "Use UTC", &M::FUseUTC, "1", R::FlagUnlessZero},
        {"General", "Go Online at Startup", &P::FGoOnlineAtStartup, "0", R::FlagIfOne},
        {"General", "Play Trigger Sound", &M::FPlayTriggerSound, "1", R::FlagUnlessZero},
        {"General", "Play Trigger Completed Sound", &M::FTriggerCompletedSound, "1",
         R::FlagUnlessZero},
        {"General", "Remember Window Position", &P::FRememberWindowPosition, "1", R::FlagIfOne,
         D::CheckedUnlessZero},
        {"General", "Plot Every", &M::FPlotEvery, "1", R::Integer, D::Hidden},

        {"Delta 1", "Threshold", &M::FDeltaTrig1Threshold, "0.019", R::Number},
        {"Delta 1", "Minimum slope", &M::FDeltaTrig1MinSlope, "0.001", R::Number},
        {"Delta 1", "T1 Samples", &M::FDeltaTrig1T1, "18", R::Integer},
        {"Delta 1", "T2 Samples", &M::FDeltaTrig1T2, "51", R::Integer},
        {"Delta 1", "T3 Samples", &M::FDeltaTrig1T3, "30", R::Integer},
        {"Delta 1", "Hysteresis", &M::FDeltaTrig1Hysteresis, "0.002", R::Number},
        {"Delta 1", "Delay", &M::FDeltaTrig1Delay, "3000", R::Integer},

        {"Over Under", "Over Trigger", &M::FOverThreshold, "60.050", R::Number},
        {"Over Under", "Under Trigger", &M::FUnderThreshold, "59.940", R::Number},
        {"Over Under", "OU Trigger Delay", &M::FOUTriggerDelay, "5000", R::Integer},
        {"Over Under", "OU Hysteresis", &M::FOUTriggerHysteresis, "0.002", R::Number},

        {"VT df/dt", "Slope", &M::FVtDfdtThreshold, "0.0035", R::Number},
        {"VT df/dt", "Slope Time Samples", &M::FVtDfdtTimeSamples, "24", R::Integer},
        {"VT df/dt", "Displacement Time Samples", &M::FVtDfdtOffset, "6", R::Integer},
        {"VT df/dt", "Hysteresis", &M::FVtDfdtHysteresis, "0.0001", R::Number},
        {"VT df/dt", "Minimum delta", &M::FVtDfdtMinDelta, "0.018", R::Number},
        {"VT df/dt", "Delta T1 Samples", &M::FVtDfdtT1Samples, "18", R::Integer},
        {"VT df/dt", "Delta T2 Samples", &M::FVtDfdtT2Samples, "51", R::Integer},

        {"Voltage", "Over Trigger", &M::FVoltOverThreshold, "125.0", R::Number},
        {"Voltage", "Under Trigger", &M::FVoltUnderThreshold, "105.0", R::Number},
        {"Voltage", "Delay", &M::FVoltOUDelay, "5000", R::Integer},
        {"Voltage", "Hysteresis", &M::FVoltOUHysteresis, "0.5", R::Number},
        {"Voltage", "Delta Threshold", &M::FVoltDeltaThreshold, "2.0", R::Number},
        {"Voltage", "Delta T1 Samples", &M::FVoltDeltaT1, "3", R::Integer},
        {"Voltage", "Delta T2 Samples", &M::FVoltDeltaT2, "10", R::Integer},
        {"Voltage", "Delta T3 Samples", &M::FVoltDeltaT3, "2", R::Integer},
        {"Voltage", "Delta Hysteresis", &M::FVoltDeltaHysteresis, "0.5", R::Number},
        {"Voltage", "Delta Delay", &M::FVoltDeltaDelay, "3000", R::Integer},
        {"Voltage", "Step Threshold", &M::FVoltStepThreshold, "3.0", R::Number},
        {"Voltage", "Step Hysteresis", &M::FVoltStepHysteresis, "0.5", R::Number},
        {"Voltage", "Step Delay", &M::FVoltStepDelay, "3000", R::Integer},
        {"Voltage", "Show Voltage", &M::FShowVoltage, "1", R::FlagUnlessZero},
        {"Voltage", "Min Axis Span", &M::FVoltMinAxisSpan, "20", R::Number},

        {"Comnames", "Device Name", &N::DeviceName, "Ondrix #1", R::Text},
        {"Comnames", "Location", &N::Location, "Vavuvava", R::Text},
        {"Comnames", "Company", &N::Company, "ACME", R::Text},

        {"MQTT", "Enabled", &Q::Enabled, "0", R::FlagIfOne},
        {"MQTT", "Host", &Q::Host, "localhost", R::Text},
        {"MQTT", "Port", &Q::Port, "1883", R::TcpPort},
        {"MQTT", "Topic Prefix", &Q::TopicPrefix, nullptr, R::Text, D::AsRead, nullptr,
         TopicPrefixOfDeviceName},
        {"MQTT", "Client ID", &Q::ClientId, "", R::Text},
        {"MQTT", "Username", &Q::Username, "", R::Text},
        {"MQTT", "Password File", &Q::PasswordFile, "", R::Text},
        {"MQTT", "Use TLS", &Q::UseTLS, "0", R::FlagIfOne},
        {"MQTT", "CA File", &Q::CAFile, "", R::Text},
        {"MQTT", "Keep Alive", &Q::KeepAliveSeconds, "10", R::KeepAlive},
        {"MQTT", "Readings Every", &Q::ReadingsEvery, "1", R::Count},
        {"MQTT", "Home Assistant Discovery", &Q::HomeAssistantDiscovery, "0", R::FlagIfOne},
        {"MQTT", "Readings Batch Seconds", &Q::ReadingsBatchSeconds, "0", R::UpToAMinute},
        {"MQTT", "Backfill Rate", &Q::BackfillRate, "2000", R::Count},

        // 8737: no well-known service uses it, so a monitor rarely meets a port in use.
        {"Web", "Enabled", &B::Enabled, "0", R::FlagIfOne},
        {"Web", "Listen Address", &B::ListenAddress, "127.0.0.1", R::Text},
        {"Web", "Port", &B::Port, "8737", R::TcpPort},
        {"Web", "Token File", &B::TokenFile, "", R::Text},
        {"Web", "Max Clients", &B::MaxClients, "32", R::Count},

        // Written by the main window when it closes, never by the dialog.
        {"Window", "Top", &W::Top, "0", R::Integer, D::Hidden},
        {"Window", "Left", &W::Left, "0", R::Integer, D::Hidden},
        {"Window", "Width", &W::Width, "600", R::Integer, D::Hidden},
        {"Window", "Height", &W::Height, "500", R::Integer, D::Hidden},
    };
    return rows;
}

// --- rules --------------------------------------------------------------------------------

bool IsFlag(TSettingRule rule) {
    // These are the two rules FlagValue reads, and IsFlag lets an AsRead row become a check box in
    // the dialog.
    return rule == R::FlagIfOne || rule == R::FlagUnlessZero;
}

// FlagIfOne accepts only exactly "1", so "yes" gives false. Any other rule falls to the
// unless-zero test, where "yes" and "" give true and only "0" gives false.
bool FlagValue(TSettingRule rule, const std::string& text) {
    return rule == R::FlagIfOne ? text == "1" : text != "0";
}

// An Integer-ruled value the rule takes, or fallback.
int32_t IntegerValue(TSettingRule rule, const std::string& text, int32_t fallback) {
    // Parses first, then applies the rule's range, and text that StrToIntDef rejects already
    // yields fallback. With the table defaults as fallback, Keep Alive "3" gives 10 and "30" gives
    // 30, MQTT Port "70000" gives 1883, and Cycles per sample "0" gives 10.
    const int32_t value = StrToIntDef(text, fallback);
    switch (rule) {
    case R::Count:
        return value > 0 ? value : fallback;
    case R::NonZeroInteger:
        return value != 0 ? value : fallback;
    case R::TcpPort:
        return value >= 1 && value <= 65535 ? value : fallback;
    case R::KeepAlive:
        return value >= 5 && value <= 65535 ? value : fallback;
    case R::UpToAMinute:
        return value >= 0 && value <= 60 ? value : fallback;
    default:
        // Integer, and any rule not listed above, takes the parsed value with no range check.
        return value;
    }
}

float NumberValue(TSettingRule rule, const std::string& text, float fallback,
                  const TFormatSettings& fs) {
    // The value is narrowed to single precision after parsing. Only NonZeroNumber rejects a value:
    // Voltage K Factor "0" falls back to 6.83168, while a Number row keeps 0 or a negative value.
    const auto value = static_cast<float>(StrToFloatDef(text, fallback, fs));
    return rule == R::NonZeroNumber && value == 0 ? fallback : value;
}

std::string TextValue(TSettingRule rule, const std::string& text) {
    // A Directory row goes through the loader's normalising, so "data" becomes "data/" and ""
    // stays "". Other rules keep the text exactly as stored.
    return rule == R::Directory ? TSettingsLoader::NormaliseDataDirectory(text) : text;
}

// The row's default as the field holds it; numbers are written in the table with a point.
template <class V> V DefaultValue(const TSettingsKey& key, const TIniFile& ini) {
    // For a row with DefaultFrom, the default text is made from the same file here.
    const std::string text = KeyDefault(key, ini);
    // The table's default numbers are parsed with MachineFormat, so "0.019" means the same under a
    // comma-decimal user format. The fallback 0 only appears if a table default fails its own
    // rule.
    if constexpr (std::is_same_v<V, bool>)
        return FlagValue(key.Rule, text);
    else if constexpr (std::is_same_v<V, float>)
        return NumberValue(key.Rule, text, 0, MachineFormat());
    else if constexpr (std::is_same_v<V, std::string>)
        return TextValue(key.Rule, text);
    else
        return IntegerValue(key.Rule, text, 0);
}

template <class V> V KeyValue(const TSettingsKey& key, const TIniFile& ini) {
    // The default is worked out even when the key is present, because Integer and Number rows fall
    // back to it on bad text. Flag and text rows use it only when the key is missing.
    const V fallback = DefaultValue<V>(key, ini);
    const auto text = ini.Get(key.Section, key.Key);
    // Only a missing key gives the default. A key stored empty is present, so a Text row keeps ""
    // and a FlagUnlessZero row reads it as true.
    if (!text)
        return fallback;
    // Stored numbers use UserFormat, unlike the table defaults, which use the point.
    if constexpr (std::is_same_v<V, bool>)
        return FlagValue(key.Rule, *text);
    else if constexpr (std::is_same_v<V, float>)
        return NumberValue(key.Rule, *text, fallback, UserFormat());
    else if constexpr (std::is_same_v<V, std::string>)
        return TextValue(key.Rule, *text);
    else
        return IntegerValue(key.Rule, *text, fallback);
}

// Splits a member-pointer type into its structure and its field type. For example, float
// TMonitorSettings::* gives Class TMonitorSettings and Value float. Only member-pointer types have
// a definition.
template <class T> struct TMemberOf;
template <class C, class V> struct TMemberOf<V C::*> {
    using Class = C;
    using Value = V;
};

template <class T> void ReadRowsInto(const TIniFile& ini, T& target) {
    for (const TSettingsKey& key : KeyRows())
        std::visit(
            [&](auto field) {
                using TField = TMemberOf<decltype(field)>;
                // This is a compile-time filter: rows whose field belongs to another structure
                // produce no code for this T, so their defaults and DefaultFrom are never
                // evaluated while reading T. The rows are read in table order.
                if constexpr (std::is_same_v<typename TField::Class, T>)
                    target.*field = KeyValue<typename TField::Value>(key, ini);
            },
            key.Field);
}

} // namespace

const std::vector<TSettingsKey>& SettingsKeys() {
    return KeyRows();
}

// A linear search by variant equality. A match needs both the same alternative and the same member
// pointer. A field that no row fills throws std::logic_error.
const TSettingsKey& SettingsKeyOf(const TSettingField& field) {
    for (const TSettingsKey& key : KeyRows())
        if (key.Field == field)
            return key;
    throw std::logic_error("a settings field without a row in the key table");
}

std::string KeyDefault(const TSettingsKey& key, const TIniFile& ini) {
    // A row with DefaultFrom ignores Default, which is nullptr for Topic Prefix.
    return key.DefaultFrom ? key.DefaultFrom(ini) : key.Default;
}

std::string DialogKeyDefault(const TSettingsKey& key, const TIniFile& ini) {
    // For Graph Scale the dialog gets "60" while KeyDefault gives "70"; rows without DialogDefault
    // give the same text to both.
    return key.DialogDefault ? key.DialogDefault : KeyDefault(key, ini);
}

bool DialogShowsCheckBox(const TSettingsKey& key) {
    // Use UTC (AsRead with FlagUnlessZero) is a check box, and so are the two Checked modes. Graph
    // Scale (AsRead with Number), Seconds rows and Hidden rows are not.
    return key.Dialog == D::CheckedIfOne || key.Dialog == D::CheckedUnlessZero ||
           (key.Dialog == D::AsRead && IsFlag(key.Rule));
}

bool DialogChecked(const TSettingsKey& key, const std::string& text) {
    // With Graph AutoScale stored as "yes", the monitor's FlagUnlessZero gives true but the
    // CheckedIfOne box stays unchecked. AsRead rows fall through to the key's own rule.
    switch (key.Dialog) {
    case D::CheckedIfOne:
        return FlagValue(R::FlagIfOne, text);
    case D::CheckedUnlessZero:
        return FlagValue(R::FlagUnlessZero, text);
    default:
        return FlagValue(key.Rule, text);
    }
}

// Each overload instantiates ReadRowsInto for one structure. Fields that no row names keep
// whatever value they held before.
void ReadSettingsKeys(const TIniFile& ini, TMonitorSettings& target) {
    ReadRowsInto(ini, target);
}
void ReadSettingsKeys(const TIniFile& ini, TShellSettings& target) {
    ReadRowsInto(ini, target);
}
void ReadSettingsKeys(const TIniFile& ini, TComNames& target) {
    ReadRowsInto(ini, target);
}
void ReadSettingsKeys(const TIniFile& ini, TMqttSettings& target) {
    ReadRowsInto(ini, target);
}
void ReadSettingsKeys(const TIniFile& ini, TWebSettings& target) {
    ReadRowsInto(ini, target);
}
void ReadSettingsKeys(const TIniFile& ini, TWindowBounds& target) {
    ReadRowsInto(ini, target);
}
