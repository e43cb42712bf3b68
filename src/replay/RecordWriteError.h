#pragma once
// A record that could not be written ends the replay: unlike a source that cannot be
// read, it is never skipped, or the records would silently miss events.
#include <stdexcept>
#include <string>

class ERecordWriteError : public std::runtime_error {
public:
    explicit ERecordWriteError(const std::string& what) : std::runtime_error(what) {}
};
