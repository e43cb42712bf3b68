#include "ComNames.h"

#include "FileNamePart.h"
#include "IniFunctions.h"
#include "RecordFileNames.h"
#include "SettingsFileCheck.h"
#include "SettingsKeys.h"

#include <mutex>
#include <optional>

TComNames::TComNames() {
    ReadSettingsKeys(TIniFile(), *this);
}

TComNames TComNames::Read(const TIniFile& ini) {
    TComNames names;
    ReadSettingsKeys(ini, names);
    return names;
}

TComNames TComNames::ReadSettingsFile() {
    // A file caught empty or half-written by an editor gives the defaults' names, and the
    // next hour's readings would go to a file named for another site, which the statistics
    // of this one never read. Such a file keeps the names last read from a sound one, as a
    // reload keeps the running settings.
    static std::mutex guard;
    static std::string soundPath;
    static std::optional<TComNames> soundNames;
    const std::string path = GetIniFileName();
    const std::optional<std::string> text = ReadSettingsFileText(path);
    const std::lock_guard lock(guard);
    if (text && SettingsFileProblem(*text).empty()) {
        TIniFile ini;
        ini.Parse(*text);
        soundPath = path;
        soundNames = Read(ini);
        return *soundNames;
    }
    if (soundNames && soundPath == path)
        return *soundNames;
    return Read(LoadIniFile(path));
}

std::string TComNames::RecordNameSuffix() const {
    return ::RecordNameSuffix(FileNamePart(Location), FileNamePart(DeviceName),
                              FileNamePart(Company));
}
