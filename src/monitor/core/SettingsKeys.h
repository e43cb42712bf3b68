#pragma once
// Every key of the monitor's settings file, in one table: its section, its name, the field
// it fills, its default as text and the rule that turns stored text into the field. The
// loader, the settings structures' defaults, the settings dialog (what it shows, in which
// order it writes) and the tests all read this table, so a key is named and its default
// written once. A new setting the dialog shows is one row here, one field and one Bind line
// on its dialog page.
#include "ComNames.h"
#include "IniFile.h"
#include "MonitorPorts.h"
#include "MonitorSettings.h"
#include "MqttSettings.h"
#include "ShellSettings.h"
#include "WebSettings.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// How stored text becomes a field. A key that is missing, or whose text the rule does not
// take, gives the row's default.
enum class TSettingRule {
    Text,           // as stored
    Directory,      // as stored, the native separator appended unless empty or already there
    Integer,        // the whole text a signed decimal integer ("50.0" and "12abc" are not)
    Count,          // an Integer above 0
    NonZeroInteger, // an Integer other than 0
    Number,         // a decimal number in the user's format, held at single precision
    NonZeroNumber,  // a Number other than 0
    TcpPort,        // an Integer from 1 to 65535
    KeepAlive,      // an Integer from 5 to 65535: libmosquitto takes no less, and 0 would
                    // switch off the only way to find a frozen link
    UpToAMinute,    // an Integer from 0 to 60
    FlagIfOne,      // true only for exactly "1"
    FlagUnlessZero, // true for anything but exactly "0"
};

// How the settings dialog shows a key and writes it back.
enum class TDialogShow {
    Hidden,            // on no page
    AsRead,            // an edit box shown and written as typed; a flag is a check box read by
                       // the key's rule and written as "1" or "0"
    Seconds,           // an edit box written as the checked number of seconds
    CheckedIfOne,      // a check box checked only for exactly "1", whatever the key's rule
    CheckedUnlessZero, // a check box checked unless the text is exactly "0", whatever the rule
};

using TSettingField =
    std::variant<int32_t TMonitorSettings::*, float TMonitorSettings::*, bool TMonitorSettings::*,
                 std::string TMonitorSettings::*, std::string TShellSettings::*,
                 float TShellSettings::*, bool TShellSettings::*, std::string TComNames::*,
                 int32_t TMqttSettings::*, bool TMqttSettings::*, std::string TMqttSettings::*,
                 int32_t TWebSettings::*, bool TWebSettings::*, std::string TWebSettings::*,
                 int TWindowBounds::*>;

// A default that other keys of the same file make.
using TDefaultMaker = std::string (*)(const TIniFile& ini);

struct TSettingsKey {
    const char* Section;
    const char* Key;
    TSettingField Field;
    const char* Default; // numbers written with a point; nullptr: made by DefaultFrom
    TSettingRule Rule;
    TDialogShow Dialog = TDialogShow::AsRead;
    const char* DialogDefault = nullptr; // shown when absent, where the dialog's own differs
    TDefaultMaker DefaultFrom = nullptr;
};

// In the order the dialog writes them, section by section; keys the dialog does not show
// close each section's run of rows or follow at the end.
const std::vector<TSettingsKey>& SettingsKeys();

// The row that fills field; every field a row fills has exactly one.
const TSettingsKey& SettingsKeyOf(const TSettingField& field);

// The text a missing key stands for, in the monitor (KeyDefault) and in the dialog.
std::string KeyDefault(const TSettingsKey& key, const TIniFile& ini);
std::string DialogKeyDefault(const TSettingsKey& key, const TIniFile& ini);

// Whether the dialog shows the key as a check box, and how that box reads text.
bool DialogShowsCheckBox(const TSettingsKey& key);
bool DialogChecked(const TSettingsKey& key, const std::string& text);

// Every field of target that a row fills, read from ini by the rows' rules. Reading an empty
// file gives the defaults.
void ReadSettingsKeys(const TIniFile& ini, TMonitorSettings& target);
void ReadSettingsKeys(const TIniFile& ini, TShellSettings& target);
void ReadSettingsKeys(const TIniFile& ini, TComNames& target);
void ReadSettingsKeys(const TIniFile& ini, TMqttSettings& target);
void ReadSettingsKeys(const TIniFile& ini, TWebSettings& target);
void ReadSettingsKeys(const TIniFile& ini, TWindowBounds& target);
