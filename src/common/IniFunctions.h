#pragma once
// The program's settings file and one-string reads and writes of it.
#include <stdexcept>
#include <string>
#include <vector>

enum class TIniProgram { Monitor, Stats };

class EIniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Settings file beside the program file: the file name lower-cased with its extension
// (monitor) or its first ".exe" (statistics) replaced by ".ini", ".ini" appended when
// there is none. Folders keep their case.
std::string IniFileNameBeside(const std::string& programPath, TIniProgram program);

// Called once at start: the running program's path and kind. When the program's folder
// is not writable the file lives in $XDG_CONFIG_HOME/ondrix/ (~/.config/ondrix/).
void InitIniFileName(const std::string& programPath, TIniProgram program);
// --ini PATH: use this file instead.
void SetIniFileNameOverride(const std::string& path);

std::string GetIniFileName();

// The stored value, or def when the file, the section or the key is missing.
std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& def);
// Sets the key, creating file, section and key as needed. The file is replaced whole
// (ReplaceTextFile): a symbolic link stays a link, the mode stays, and a write that fails
// leaves the file as it was. Throws EIniWriteError "Unable to write to <file>" when the
// file cannot be written.
void WriteIniString(const std::string& section, const std::string& key, const std::string& value);

struct TIniEntry {
    std::string Section, Key, Value;
};
// Sets every key in one replace of the file, so that a dialog's keys are all written or
// none is. Throws as WriteIniString does.
void WriteIniStrings(const std::vector<TIniEntry>& entries);
