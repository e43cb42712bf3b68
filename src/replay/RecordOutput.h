#pragma once
// Where a replay's record lines go: to stdout, one per line, or appended to their monthly
// files as the monitor appends them (byte-order mark, CR LF). A file the replay writes is
// started afresh at its first line of the run, so replaying twice gives the same files.
#include <cstddef>
#include <cstdio>
#include <map>
#include <set>
#include <string>

class TRecordOutput {
public:
    // toFiles false: every line goes to out (with LF).
    TRecordOutput(bool toFiles, std::FILE* out) : FToFiles(toFiles), FOut(out) {}

    // Lines for files wait in memory, a few megabytes at most, and reach their files in
    // their order: a sweep writes many records, and opening the file for each line made
    // the writing the part that kept the other cores waiting. Throws EFileError when a
    // file, or out, cannot be written.
    void Write(const std::string& fileName, const std::string& line);
    // Writes the lines still waiting; throws EFileError like Write. Lines not finished
    // are dropped with this: a run that failed leaves no records of its own after.
    void Finish();

private:
    bool FToFiles;
    std::FILE* FOut;
    std::set<std::string> FStarted;
    std::map<std::string, std::string> FWaiting; // lines for each file, with their CR LF
    std::size_t FWaitingBytes = 0;
};
