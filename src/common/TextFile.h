#pragma once
// Line-at-a-time text files: opened, written and closed on every call, so another
// program may read them in between.
#include <stdexcept>
#include <string>
#include <string_view>

class EFileError : public std::runtime_error {
public:
    // error: the system's error number behind the failure, 0 when there is none.
    explicit EFileError(const std::string& what, int error = 0)
        : std::runtime_error(what), FError(error) {}
    int Error() const { return FError; }
    // The file system had no room: disk full, quota reached or file size limit.
    bool NoRoom() const;

private:
    int FError;
};

// Appends text followed by CR LF. When withBom is set, a file that is new or empty first
// receives the UTF-8 byte-order mark. Throws EFileError with a message naming the file
// and the system's reason when the file cannot be opened or written.
void AppendLine(const std::string& path, const std::string& text, bool withBom);

// Appends lines, each already ending in CR LF, as AppendLine does one. Either all of them
// reach the file or none: a write that fails part-way (disk full, file size limit) is cut
// back to where the file ended, so no half line is ever left behind. A file found ending
// without a line break (a crash, an older program) first gets one, so the new text never
// continues someone else's half line.
void AppendLines(const std::string& path, std::string_view lines, bool withBom);

// True when a directory of that name exists (an empty name never exists).
bool DirectoryExists(const std::string& path);
