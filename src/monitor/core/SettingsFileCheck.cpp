/*
 * Reads a settings file whole and judges whether its text may be applied. SettingsReloadProblem
 * first compares two reads. SettingsFileProblem then tests plain text properties before parsing,
 * and ends with DataDirectoryProblem, which reads the keys into default settings. Each returns the
 * first problem as a phrase, or empty when there is none.
 */
#include "SettingsFileCheck.h"

#include "SettingsKeys.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const TSettingsKey& DataDirectoryKey() {
    return SettingsKeyOf(&TMonitorSettings::FDataDirectory);
}

} // namespace

std::optional<std::string> ReadSettingsFileText(const std::string& path) {
    std::error_code ec;
    // Passing ec keeps a missing path or a directory from throwing; both give none.
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // bad marks a read error; reaching the end of the file does not set it.
    if (in.bad())
        return std::nullopt;
    return text;
}

std::string DataDirectoryProblem(const std::string& text) {
    TIniFile ini;
    ini.Parse(text);
    TMonitorSettings settings;
    ReadSettingsKeys(ini, settings);
    if (!settings.FDataDirectory.empty())
        return "";
    const TSettingsKey& key = DataDirectoryKey();
    // The key and section names come from the key table, so the message names whatever that table
    // holds.
    return std::string("\"") + key.Key + "\" in section [" + key.Section + "] is empty or missing";
}

std::string SettingsFileProblem(const std::string& text) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return "it is empty";
    if (text.find('\0') != std::string::npos)
        return "it holds NUL bytes";
    TIniFile ini;
    ini.Parse(text);
    if (const auto line = ini.FirstUnreadableLine())
        return "line " + std::to_string(*line) + " is no section, setting or comment";
    const char* general = DataDirectoryKey().Section;
    if (!ini.HasSection(general))
        return std::string("it has no [") + general + "] section";
    return DataDirectoryProblem(text);
}

std::string SettingsReloadProblem(const std::optional<std::string>& first,
                                  const std::optional<std::string>& second) {
    if (!first || !second)
        return "it cannot be read";
    if (*first != *second)
        return "it changed while it was read (is it being written?)";
    return SettingsFileProblem(*first);
}
