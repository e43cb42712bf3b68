#include "HourlyFileText.h"
#include "TextFile.h"
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void ThrowReadError(const std::string& path, int error) {
    throw EFileError("Cannot read " + path + ": " + std::strerror(error));
}

void ThrowBeyondBound(const std::string& path) {
    throw EFileError("Cannot read " + path + ": the file holds more than " +
                     std::to_string(MaxHourlyFileBytes >> 20) +
                     " MB, far more than an hour of readings.");
}

namespace {

// A file beyond the memory at hand is one unreadable hour, not the end of the day's run.
[[noreturn]] void ThrowTooLarge(const std::string& path) {
    throw EFileError("Cannot read " + path + ": the file is too large to hold in memory.");
}

} // namespace

int OpenCheckedFile(const std::string& path, struct stat& st) {
    // Opened without waiting, so that a FIFO put in a file's place after the caller looked
    // cannot block the open; it is refused below before anything is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        ThrowReadError(path, errno);
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        ThrowReadError(path, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EFileError("Cannot read " + path + ": it is a " + SpecialFileKind(st.st_mode) +
                         ", not a regular file.");
    }
    if (static_cast<std::uintmax_t>(st.st_size) > MaxHourlyFileBytes) {
        ::close(fd);
        ThrowBeyondBound(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

// The file's bytes in one read-in buffer, at most limit of them; more than limit is an
// error when tooLongThrows, else the rest is left unread.
void ReadBytes(const std::string& path, std::string& bytes, std::size_t limit, bool tooLongThrows) {
    struct stat st {};
    const TFileDescriptor file(OpenCheckedFile(path, st));
    try {
        bytes.clear();
        if (st.st_size > 0)
            bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), limit));
        char chunk[1 << 16];
        for (;;) {
            // Read to the end rather than to the size seen at the start: the monitor may
            // still be appending to the current hour's file.
            const std::size_t room = std::min(sizeof chunk, limit + 1 - bytes.size());
            const ssize_t got = ::read(file.Fd(), chunk, room);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                ThrowReadError(path, errno);
            }
            if (got == 0)
                break;
            bytes.append(chunk, static_cast<size_t>(got));
            if (bytes.size() > limit) {
                if (tooLongThrows) // it grew while being read
                    ThrowBeyondBound(path);
                bytes.resize(limit);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        ThrowTooLarge(path);
    } catch (const std::length_error&) {
        ThrowTooLarge(path);
    }
}

// Each byte one character: bytes above 127 become the code point of the same number.
std::string BytesAsCharacters(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            text += ch;
        } else {
            text += static_cast<char>(0xC0 | (b >> 6));
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return text;
}

size_t CharacterLength(std::string_view text, size_t pos) {
    size_t next = pos + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
        ++next;
    return next - pos;
}

} // namespace

TFileDescriptor::~TFileDescriptor() {
    ::close(FFd);
}

std::string SpecialFileKind(unsigned mode) {
    if (S_ISREG(mode) || S_ISDIR(mode))
        return "";
    if (S_ISFIFO(mode))
        return "FIFO";
    if (S_ISCHR(mode))
        return "character device";
    if (S_ISBLK(mode))
        return "block device";
    if (S_ISSOCK(mode))
        return "socket";
    return "special file";
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Plain ASCII goes eight bytes at a time.
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

void ReadHourlyText(const std::string& path, std::string& text) {
    ReadBytes(path, text, MaxHourlyFileBytes, /*tooLongThrows*/ true);
    if (IsValidUtf8(text)) {
        if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
        return;
    }
    try {
        text = BytesAsCharacters(text);
    } catch (const std::bad_alloc&) {
        ThrowTooLarge(path);
    }
}

std::string ReadFileStart(const std::string& path, std::size_t maxBytes) {
    std::string bytes;
    ReadBytes(path, bytes, std::min(maxBytes, MaxHourlyFileBytes), /*tooLongThrows*/ false);
    return bytes;
}

void DropMarkOfFirstLine(std::string& text) {
    if (text.empty() || static_cast<unsigned char>(text[0]) < 0x80)
        return;
    size_t pos = 0;
    for (int i = 0; i < 3 && pos < text.size() && text[pos] != '\r' && text[pos] != '\n'; ++i)
        pos += CharacterLength(text, pos);
    text.erase(0, pos);
}
