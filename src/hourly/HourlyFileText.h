#pragma once
// Reading a monitor's hourly file as text.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

struct stat;

// Far more than an hour of readings at the fastest rate (216 000 lines of about 45
// bytes): a larger file is no hourly file and is not read into memory.
constexpr std::size_t MaxHourlyFileBytes = std::size_t{256} << 20;

// Reads the whole file into text as UTF-8, without a leading byte-order mark. A file that
// is not valid UTF-8 is read again one byte per character (bytes above 127 keep their
// code, as the 8-bit code pages do). Throws EFileError naming the file and the system's
// reason when the file cannot be read, when it is not a regular file (it is then not
// read from at all, so a FIFO or a device cannot stall or flood the run), and when it
// holds more than MaxHourlyFileBytes or more than memory can take.
void ReadHourlyText(const std::string& path, std::string& text);

// A descriptor for reading path (the caller closes it), opened only after it proved to be
// a regular file within MaxHourlyFileBytes; st is its status. Throws EFileError alike.
int OpenCheckedFile(const std::string& path, struct stat& st);
// EFileError naming path and the system's reason, or saying the file outgrew the bound.
[[noreturn]] void ThrowReadError(const std::string& path, int error);
[[noreturn]] void ThrowBeyondBound(const std::string& path);

// Closes the descriptor on every way out.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor();
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

// The first bytes of the file, at most maxBytes of them, as they are (no decoding), after
// the same checks as ReadHourlyText; throws EFileError alike. For a look at a file's kind
// that a file without line ends cannot turn into reading all of it.
std::string ReadFileStart(const std::string& path, std::size_t maxBytes);

// "FIFO", "character device", "block device", "socket" or "special file" for a file mode
// that is neither a regular file nor a directory; empty for those two.
std::string SpecialFileKind(unsigned mode);

// A first line whose first character is above code 127 loses its first three characters:
// the remains of a byte-order mark that the text read did not recognise.
void DropMarkOfFirstLine(std::string& text);

// Calls onLine for every line of text; lines end with CR LF, LF or CR, and a line break at
// the very end does not start another line.
template <typename TOnLine> void ForEachLine(std::string_view text, TOnLine&& onLine) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* stop = lf ? lf : end;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', stop - p));
        if (cr) {
            onLine(std::string_view(p, cr - p));
            p = (cr + 1 < end && cr[1] == '\n') ? cr + 2 : cr + 1;
        } else {
            onLine(std::string_view(p, stop - p));
            p = stop + 1;
        }
    }
}

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
