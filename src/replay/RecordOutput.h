#pragma once
// Where a replay's record lines go: to stdout, one per line, or appended to their monthly
// files as the monitor appends them (byte-order mark, CR LF). A file the replay writes is
// started afresh at its first line of the run, so replaying twice gives the same files.
#include <cstdio>
#include <set>
#include <string>

class TRecordOutput {
public:
    // toFiles false: every line goes to out (with LF).
    TRecordOutput(bool toFiles, std::FILE* out) : FToFiles(toFiles), FOut(out) {}

    // Throws EFileError when the file, or out, cannot be written.
    void Write(const std::string& fileName, const std::string& line);

private:
    bool FToFiles;
    std::FILE* FOut;
    std::set<std::string> FStarted;
};
