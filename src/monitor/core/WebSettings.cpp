/*
 * A default TWebSettings reads an empty ini, so every field takes its default from the key table.
 */
#include "WebSettings.h"

#include "IniFunctions.h"
#include "SettingsKeys.h"

TWebSettings::TWebSettings() {
    ReadSettingsKeys(TIniFile(), *this);
}

TWebSettings ReadWebSettings() {
    return ReadWebSettings(LoadIniFile(GetIniFileName()));
}

TWebSettings ReadWebSettings(const TIniFile& ini) {
    TWebSettings s;
    ReadSettingsKeys(ini, s);
    return s;
}
