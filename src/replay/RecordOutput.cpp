/*
 * Sends record lines either to a stream or into per-file buffers that are flushed with Finish.
 * Each file is deleted the first time the run writes to it and is appended to after that.
 */
#include "RecordOutput.h"

#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// The 4 MiB limit covers all files together, not each file.
constexpr std::size_t MaxWaitingBytes = std::size_t{4} << 20;

} // namespace

void TRecordOutput::Write(const std::string& fileName, const std::string& line) {
    if (!FToFiles) {
        if (std::fputs(line.c_str(), FOut) == EOF || std::fputc('\n', FOut) == EOF)
            throw EFileError(std::string("Cannot write the records to standard output: ") +
                             std::strerror(errno));
        return;
    }
    // Only the first line for a file in the run creates its folder and deletes the old file.
    // Errors from either step are ignored here.
    if (FStarted.insert(fileName).second) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(fileName).parent_path(), ec);
        std::filesystem::remove(fileName, ec);
    }
    // The map writes files in name order at Finish, and each file's lines in the order they came.
    std::string& waiting = FWaiting[fileName];
    waiting += line;
    waiting += "\r\n";
    // The +2 counts the CR LF added after each line.
    FWaitingBytes += line.size() + 2;
    if (FWaitingBytes >= MaxWaitingBytes)
        Finish();
}

void TRecordOutput::Finish() {
    for (const auto& [fileName, lines] : FWaiting)
        AppendLines(fileName, lines, /*withBom*/ true);
    FWaiting.clear();
    FWaitingBytes = 0;
}
