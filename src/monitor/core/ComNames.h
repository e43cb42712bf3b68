#pragma once
// The three names of section "Comnames" that identify the site: the window caption and
// the suffix of every record file name. The record files read them from the settings file
// at each use, so renamed sites get new files from the next one on.
#include "IniFile.h"

#include <string>

struct TComNames {
    TComNames(); // the defaults of the key table

    std::string Location;
    std::string DeviceName;
    std::string Company;

    // The names in ini; a missing key keeps its default.
    static TComNames Read(const TIniFile& ini);
    // The names in the settings file as it is now; while the file could not be applied at a
    // reload (empty, cut off, garbled), the names it last held when it could.
    static TComNames ReadSettingsFile();

    // "0,<Location>,<Device Name>,<Company>", control characters written as '_'.
    std::string RecordNameSuffix() const;
};
