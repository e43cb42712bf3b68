#include "ComNames.h"

#include "FileNamePart.h"
#include "IniFunctions.h"
#include "RecordFileNames.h"

TComNames TComNames::Read(const TIniFile& ini) {
    const std::string section = "Comnames";
    TComNames names;
    names.Location = ini.Get(section, "Location").value_or(names.Location);
    names.DeviceName = ini.Get(section, "Device Name").value_or(names.DeviceName);
    names.Company = ini.Get(section, "Company").value_or(names.Company);
    return names;
}

TComNames TComNames::ReadSettingsFile() {
    return Read(LoadIniFile(GetIniFileName()));
}

std::string TComNames::RecordNameSuffix() const {
    return ::RecordNameSuffix(FileNamePart(Location), FileNamePart(DeviceName),
                              FileNamePart(Company));
}
