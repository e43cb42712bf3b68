/*
 * Chooses the settings file's path and reads or writes single strings in it. The path is kept in
 * two file-level strings: an override, which wins whenever set, and a path computed once by
 * InitIniFileName. GetIniFileName computes the latter lazily if no start-up code did. Every read
 * and write reloads the whole file through TIniFile, and writes replace it whole.
 */
#include "IniFunctions.h"

#include "IniFile.h"
#include "TextFile.h"
#include "TextFileReplace.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

std::string GIniFileName;
std::string GOverride;

std::string ToLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg)
        return std::string(xdg) + "/ondrix/";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/ondrix/";
}

} // namespace

std::string IniFileNameBeside(const std::string& programPath, TIniProgram program) {
    const std::size_t slash = programPath.find_last_of('/');
    // Only the file name part is lower-cased; the folder keeps its case. For example,
    // "/opt/App/Ondrix.Monitor" as the monitor gives "/opt/App/ondrix.ini". For statistics,
    // "Stats.EXE" gives "stats.ini".
    const std::string folder = slash == std::string::npos ? "" : programPath.substr(0, slash + 1);
    std::string name =
        ToLower(slash == std::string::npos ? programPath : programPath.substr(slash + 1));
    if (program == TIniProgram::Monitor) {
        const std::size_t dot = name.find_last_of('.');
        // dot > 0 keeps a name that only starts with a dot whole, so ".mon" becomes ".mon.ini".
        if (dot != std::string::npos && dot > 0)
            name.erase(dot);
        name += ".ini";
    } else {
        // Only the file name is searched: a folder called "x.exe" must not move the file.
        const std::size_t exe = name.find(".exe");
        if (exe != std::string::npos)
            name.replace(exe, 4, ".ini");
        else
            name += ".ini";
    }
    return folder + name;
}

void InitIniFileName(const std::string& programPath, TIniProgram program) {
    const std::string beside = IniFileNameBeside(programPath, program);
    const std::size_t slash = beside.find_last_of('/');
    // With no slash the folder is "." and substr(npos + 1) is substr(0), so the whole name goes
    // into the per-user folder.
    const std::string folder = slash == std::string::npos ? "." : beside.substr(0, slash);
    if (::access(folder.c_str(), W_OK) == 0)
        GIniFileName = beside;
    else
        GIniFileName = ConfigFolder() + beside.substr(slash + 1);
}

void SetIniFileNameOverride(const std::string& path) {
    GOverride = path;
}

std::string GetIniFileName() {
    // The override is checked before the lazy initialisation, so setting it at any time redirects
    // every later read and write.
    if (!GOverride.empty())
        return GOverride;
    if (GIniFileName.empty()) {
        // Not initialised by a program start (a test, a tool): beside the running binary.
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        InitIniFileName(ec ? std::string("ondrix") : self.string(), TIniProgram::Monitor);
    }
    return GIniFileName;
}

std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& def) {
    const TIniFile ini = LoadIniFile(GetIniFileName());
    return ini.Get(section, key).value_or(def);
}

void WriteIniString(const std::string& section, const std::string& key, const std::string& value) {
    WriteIniStrings({{section, key, value}});
}

void WriteIniStrings(const std::vector<TIniEntry>& entries) {
    const std::string path = GetIniFileName();
    // The current file is loaded first so that keys not being written survive the replace.
    TIniFile ini = LoadIniFile(path);
    for (const TIniEntry& entry : entries)
        ini.Set(entry.Section, entry.Key, entry.Value);

    // Only the per-user folder is ours to create; any other missing folder is an error
    // the user has to see (a mistyped --ini path must not quietly grow directories).
    const std::string folder = ConfigFolder();
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
        std::error_code ec;
        // A failure to create the folder is ignored here; the write that follows reports it as
        // EIniWriteError.
        std::filesystem::create_directories(folder, ec);
    }
    try {
        ReplaceTextFile(path, ini.Serialise());
    } catch (const EFileError&) {
        throw EIniWriteError("Unable to write to " + path);
    }
}
