/*
 * Validates the --out folder before a replay writes into it, then creates it. First it refuses a
 * folder that is also a source. Unless overwrite is set, it then refuses one already holding this
 * site's monthly record files, in the folder or in each combination's numbered subfolder. Record
 * names are recognised by parsing a file name for its day and rebuilding the monthly name for that
 * month.
 */
#include "OutFolder.h"

#include "ComNames.h"
#include "DateTime.h"
#include "RecordFileNames.h"
#include "SourceLines.h"
#include "TextFile.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Records must never land in a folder the replay reads from.
void CheckNotASource(const std::string& outDir, const std::vector<std::string>& sources) {
    std::error_code ec;
    // A folder that does not exist yet cannot be any source's folder.
    if (!fs::exists(outDir, ec))
        return;
    for (const std::string& source : sources) {
        // A source given as a file is compared through the folder that holds it.
        const fs::path folder =
            fs::is_directory(source, ec) ? fs::path(source) : fs::absolute(source).parent_path();
        // Any error in the comparison makes equivalent false, so the check does not throw on it.
        if (fs::equivalent(outDir, folder, ec))
            throw EFileError("--out " + outDir + " is a source folder (" + source +
                             "): choose another folder, nothing is written among the sources.");
    }
}

// True when name is one of the record files the replay writes for this site: the
// monthly name "yymm01,0000,<suffix><ending>" of some month.
bool IsOwnRecordFile(const std::string& name, const std::string& suffix) {
    int64_t dayMs = 0;
    int hour = 0;
    // Parsing the name yields its day. The name only counts if it equals exactly the monthly name
    // rebuilt for that month with one of the two endings.
    if (!ParseHourlyFileName(name, dayMs, hour))
        return false;
    const TDateTimeFields month = DecodeDateTime(static_cast<double>(dayMs) / MsPerDay);
    for (const char* ending : {",trigger.csv", ",volt_change.csv"})
        if (name == MonthlyRecordName(month, suffix, ending))
            return true;
    return false;
}

// The first record file of this site in folder, or "" when there is none (or no folder).
std::string FirstRecordFile(const fs::path& folder, const std::string& suffix) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end; // follows a link to the folder
    // A folder that cannot be opened, such as one that does not exist yet, is treated as holding
    // no records.
    if (ec)
        return "";
    for (; it != end; it.increment(ec)) {
        // An error part-way through the listing throws rather than passing a folder that was only
        // partly seen.
        if (ec)
            throw EFileError("Cannot list the output folder " + folder.string() + ": " +
                             ec.message());
        if (IsOwnRecordFile(it->path().filename().string(), suffix))
            return it->path().string();
    }
    return "";
}

void CheckNoRecordFiles(const std::string& outDir, std::size_t combinations) {
    const std::string suffix = TComNames::ReadSettingsFile().RecordNameSuffix();
    std::vector<fs::path> folders = {outDir};
    // Subfolders are checked only for a sweep. With 3 combinations, outDir and its subfolders 1, 2
    // and 3 are all checked.
    if (combinations > 1)
        for (std::size_t i = 1; i <= combinations; ++i)
            folders.push_back(fs::path(outDir) / std::to_string(i));
    for (const fs::path& folder : folders) {
        const std::string found = FirstRecordFile(folder, suffix);
        if (!found.empty())
            throw EFileError("--out " + outDir + " already holds record files such as " + found +
                             ", which the replay would replace (is it a monitor's data "
                             "folder?): choose another folder, or give --overwrite.");
    }
}

} // namespace

std::string PrepareOutFolder(std::string outDir, const std::vector<std::string>& sources,
                             std::size_t combinations, bool overwrite) {
    if (outDir.empty())
        return outDir;
    // The source check runs even with overwrite, and both checks run before anything is created.
    CheckNotASource(outDir, sources);
    if (!overwrite)
        CheckNoRecordFiles(outDir, combinations);
    std::error_code ec;
    fs::create_directories(outDir, ec);
    // Both the error code and the final state are checked, so a path left as something other than
    // a folder is refused too.
    if (ec || !fs::is_directory(outDir))
        throw EFileError("Cannot create the output folder " + outDir +
                         (ec ? ": " + ec.message() : std::string()));
    // The trailing slash lets callers append file names directly.
    if (outDir.back() != '/')
        outDir += '/';
    return outDir;
}
