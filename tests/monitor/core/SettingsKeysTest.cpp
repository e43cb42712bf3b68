// The key table: each key once, each default written once and taken by its own rule, and
// the settings structures' defaults are the rows' defaults.
#include "SettingsKeys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <type_traits>

namespace {

// Splits a pointer-to-member type into its class and value type. The primary template is never
// defined, so only member pointers fit.
template <class T> struct TMemberOf;
template <class C, class V> struct TMemberOf<V C::*> {
    using Class = C;
    using Value = V;
};

// Each char is cast to unsigned char before tolower, because a negative char value would be
// outside its allowed input. Keys that differ only in case then compare equal.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The default text as the Part's tables mean it, read here without the table's own code.
template <class V> V ExpectedDefault(const TSettingsKey& key) {
    // Takes the default through an empty ini, so no other entry can affect it. The text is then
    // checked by the field's type: a flag must be exactly "0" or "1", a float must be wholly
    // consumed by strtod, a string is taken as it is, and an integer must be wholly consumed by
    // stol.
    const std::string text = KeyDefault(key, TIniFile());
    if constexpr (std::is_same_v<V, bool>) {
        EXPECT_TRUE(text == "0" || text == "1") << key.Key << ": a flag is stored as 0 or 1";
        return text == "1";
    } else if constexpr (std::is_same_v<V, float>) {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        EXPECT_TRUE(!text.empty() && *end == '\0') << key.Key << ": \"" << text << "\"";
        return static_cast<float>(value);
    } else if constexpr (std::is_same_v<V, std::string>) {
        return text;
    } else {
        std::size_t used = 0;
        const long value = std::stol(text, &used);
        EXPECT_EQ(used, text.size()) << key.Key << ": \"" << text << "\"";
        return static_cast<V>(value);
    }
}

// Something no default is, so that a field no row reaches keeps it.
template <class V> V Scrambled(V value) {
    // Flips a flag, appends "?" to a string, or maps a number n to n * 3 + 7, so 10 becomes 37.
    if constexpr (std::is_same_v<V, bool>)
        return !value;
    else if constexpr (std::is_same_v<V, std::string>)
        return value + "?";
    else
        return value * 3 + 7;
}

// Every row's default, read by the test itself, into the structure its field belongs to.
template <class T> T BuiltFromRows() {
    T built;
    // Pass 0 moves every field a row reaches off its constructed value, and pass 1 writes that
    // row's default. Each reached field then holds what the row's text gives, not what the
    // constructor left.
    for (int pass = 0; pass < 2; ++pass)
        for (const TSettingsKey& key : SettingsKeys())
            std::visit(
                [&](auto field) {
                    using TField = TMemberOf<decltype(field)>;
                    // Only rows whose member belongs to T are applied, since the key table mixes
                    // fields of several structures.
                    if constexpr (std::is_same_v<typename TField::Class, T>)
                        built.*field = pass == 0 ? Scrambled(built.*field)
                                                 : ExpectedDefault<typename TField::Value>(key);
                },
                key.Field);
    return built;
}

} // namespace

TEST(SettingsKeysTest, EveryRowsDefaultIsTheDefaultOfTheSettingsItFills) {
    TMonitorSettings monitor = BuiltFromRows<TMonitorSettings>();
    // Values derived from other fields are recomputed before the whole structure is compared with
    // a default-constructed one.
    monitor.DeriveValues();
    EXPECT_TRUE(monitor == TMonitorSettings());
    const TShellSettings shell = BuiltFromRows<TShellSettings>();
    const TShellSettings shellDefaults;
    EXPECT_EQ(shell.FComPort, shellDefaults.FComPort);
    EXPECT_EQ(shell.FGoOnlineAtStartup, shellDefaults.FGoOnlineAtStartup);
    EXPECT_EQ(shell.FGraphAutoScale, shellDefaults.FGraphAutoScale);
    EXPECT_EQ(shell.FGraphScale, shellDefaults.FGraphScale);
    EXPECT_EQ(shell.FRememberWindowPosition, shellDefaults.FRememberWindowPosition);
    const TComNames names = BuiltFromRows<TComNames>();
    const TComNames namesDefaults;
    EXPECT_EQ(names.Location, namesDefaults.Location);
    EXPECT_EQ(names.DeviceName, namesDefaults.DeviceName);
    EXPECT_EQ(names.Company, namesDefaults.Company);
    TMqttSettings mqtt = BuiltFromRows<TMqttSettings>();
    // The device name is copied from the names built from their own rows before the whole MQTT
    // structure is compared.
    mqtt.DeviceName = names.DeviceName;
    EXPECT_TRUE(mqtt == TMqttSettings());
}

TEST(SettingsKeysTest, TheDefaultsAreThoseOfTheSettingsFile) {
    // A few defaults by value, so that the table cannot drift from the file's own meaning.
    const TMonitorSettings s;
    EXPECT_EQ(s.FCalibrationCounts, 150000);
    EXPECT_EQ(s.FIntCyclesPerSample, 10);
    EXPECT_EQ(s.FVoltageKFactor, 6.83168f);
    EXPECT_EQ(s.FDeltaTrig1Threshold, 0.019f);
    EXPECT_FLOAT_EQ(s.FFreqResolution, 0.4f);
    EXPECT_EQ(s.FVtDfdtPoint1, 49);
    EXPECT_EQ(s.FLogFile, "Ondrixlog.txt");
    EXPECT_EQ(TShellSettings().FGraphScale, 70.0f);
    EXPECT_EQ(TMqttSettings().Port, 1883);
    EXPECT_EQ(TMqttSettings().TopicPrefix, "ondrix/Ondrix _1");
    EXPECT_EQ(TComNames().Location, "Vavuvava");
}

TEST(SettingsKeysTest, EachKeyAndEachFieldHasOneRow) {
    std::set<std::string> keys;
    // Section and key are compared without regard to case. SettingsKeyOf must give back this very
    // row for its field, and each row has exactly one of Default and DefaultFrom.
    for (const TSettingsKey& key : SettingsKeys()) {
        EXPECT_TRUE(keys.insert(Lower(key.Section) + "/" + Lower(key.Key)).second)
            << key.Section << "/" << key.Key;
        EXPECT_EQ(&SettingsKeyOf(key.Field), &key) << key.Section << "/" << key.Key;
        EXPECT_NE(key.Default == nullptr, key.DefaultFrom == nullptr) << key.Key;
    }
}

TEST(SettingsKeysTest, TheDialogShowsEachSectionAsOneRunOfRows) {
    std::vector<std::string> sections;
    // Hidden rows are skipped, and a section is added only when it differs from the last one. A
    // section that came back after another would appear twice and fail the comparison.
    for (const TSettingsKey& key : SettingsKeys())
        if (key.Dialog != TDialogShow::Hidden &&
            (sections.empty() || sections.back() != key.Section))
            sections.push_back(key.Section);
    EXPECT_EQ(sections, (std::vector<std::string>{"General", "Delta 1", "Over Under", "VT df/dt",
                                                  "Voltage", "Comnames", "MQTT", "Web"}));
}

TEST(SettingsKeysTest, CheckBoxesReadByTheirOwnRule) {
    struct TCase {
        TSettingField Field;
        const char* Text;
        bool Checked;
    } const cases[] = {
        {&TMonitorSettings::FUseUTC, "yes", true},
        {&TMonitorSettings::FRecordingOff, "yes", false},
        // The dialog reads these two the other way round from the monitor.
        {&TShellSettings::FGraphAutoScale, "yes", false},
        {&TShellSettings::FRememberWindowPosition, "yes", true},
        {&TShellSettings::FGraphAutoScale, "1", true},
        {&TShellSettings::FRememberWindowPosition, "0", false},
    };
    for (const TCase& c : cases) {
        const TSettingsKey& key = SettingsKeyOf(c.Field);
        EXPECT_TRUE(DialogShowsCheckBox(key)) << key.Key;
        EXPECT_EQ(DialogChecked(key, c.Text), c.Checked) << key.Key << " \"" << c.Text << "\"";
    }
    // The base frequency is shown as something other than a check box.
    EXPECT_FALSE(DialogShowsCheckBox(SettingsKeyOf(&TMonitorSettings::FBaseFreq)));
}
