#include "ComNames.h"

#include "FileNamePart.h"
#include "IniFunctions.h"
#include "RecordFileNames.h"
#include "SettingsKeys.h"

TComNames::TComNames() {
    ReadSettingsKeys(TIniFile(), *this);
}

TComNames TComNames::Read(const TIniFile& ini) {
    TComNames names;
    ReadSettingsKeys(ini, names);
    return names;
}

TComNames TComNames::ReadSettingsFile() {
    return Read(LoadIniFile(GetIniFileName()));
}

std::string TComNames::RecordNameSuffix() const {
    return ::RecordNameSuffix(FileNamePart(Location), FileNamePart(DeviceName),
                              FileNamePart(Company));
}
