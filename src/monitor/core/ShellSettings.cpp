/*
 * Building a TShellSettings fills every field with its key-table default by reading an empty file.
 */
#include "ShellSettings.h"

#include "SettingsKeys.h"

TShellSettings::TShellSettings() {
    ReadSettingsKeys(TIniFile(), *this);
}
