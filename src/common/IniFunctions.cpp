#include "IniFunctions.h"

#include "IniFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.flush();
    return static_cast<bool>(out);
}

} // namespace

std::string IniFileNameBeside(const std::string& programPath, TIniProgram program) {
    const std::size_t slash = programPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : programPath.substr(0, slash + 1);
    std::string name =
        ToLower(slash == std::string::npos ? programPath : programPath.substr(slash + 1));
    if (program == TIniProgram::Monitor) {
        const std::size_t dot = name.find_last_of('.');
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
    const std::string path = GetIniFileName();
    TIniFile ini = LoadIniFile(path);
    ini.Set(section, key, value);

    const EIniWriteError error("Unable to write to " + path);
    // Only the per-user folder is ours to create; any other missing folder is an error
    // the user has to see (a mistyped --ini path must not quietly grow directories).
    const std::string folder = ConfigFolder();
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    // A read-only settings file stays untouched, even though its folder would let us
    // replace it.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        throw error;
    const std::string text = ini.Serialise();
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string folderOfFile = parent.empty() ? "." : parent.string();
    if (::access(folderOfFile.c_str(), W_OK) != 0) {
        // A writable file in a folder that takes no new files can only be written in place.
        if (::access(path.c_str(), W_OK) != 0 || !WriteFileBytes(path, text))
            throw error;
        return;
    }
    // Write beside and rename, so a crash or a full disk never leaves half a settings file.
    const std::string temp = path + ".tmp";
    if (!WriteFileBytes(temp, text) || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        throw error;
    }
}
