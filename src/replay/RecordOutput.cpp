#include "RecordOutput.h"

#include "TextFile.h"

#include <filesystem>

void TRecordOutput::Write(const std::string& fileName, const std::string& line) {
    if (!FToFiles) {
        std::fputs(line.c_str(), FOut);
        std::fputc('\n', FOut);
        return;
    }
    if (FStarted.insert(fileName).second) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(fileName).parent_path(), ec);
        std::filesystem::remove(fileName, ec);
    }
    AppendLine(fileName, line, /*withBom*/ true);
}
