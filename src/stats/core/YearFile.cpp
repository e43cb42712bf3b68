#include "YearFile.h"
#include "TextFile.h"
#include <filesystem>

void AppendToYearFile(const std::string& dir, const std::string& baseName,
                      const std::string& header, const std::vector<std::string>& rows) {
    // An empty setting would drop the file wherever the program happens to run.
    if (dir.empty())
        throw EFileError("Cannot write " + baseName +
                         ": no stats directory is set (section [Stats], key "
                         "\"stats directory\" of the settings file).");
    const std::string path = dir + baseName;
    std::error_code ec;
    const bool isNew = !std::filesystem::exists(path, ec);
    // A directory that cannot be made shows up as the write's error below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);

    std::string text;
    if (isNew)
        text = header;
    for (const std::string& row : rows) {
        if (!text.empty())
            text += "\r\n";
        text += row;
    }
    AppendLine(path, text, false);
}
