#pragma once
// Line-at-a-time text files: opened, written and closed on every call, so another
// program may read them in between.
#include <stdexcept>
#include <string>

class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends text followed by CR LF. When withBom is set, a file that is new or empty first
// receives the UTF-8 byte-order mark. Throws EFileError with a message naming the file
// and the system's reason when the file cannot be opened or written.
void AppendLine(const std::string& path, const std::string& text, bool withBom);

// True when a directory of that name exists (an empty name never exists).
bool DirectoryExists(const std::string& path);
