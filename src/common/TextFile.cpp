#include "TextFile.h"

#include "FileHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string_view Utf8Bom = "\xEF\xBB\xBF";

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw EFileError(what + " " + path + ": " + std::strerror(error));
}

// Opens for appending; read access as well where the file allows it, to look at its end.
int OpenForAppend(const std::string& path, bool& readable) {
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    readable = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return fd;
}

// What has to come before new lines so that they start a line of their own: nothing after
// a line break or a lone byte-order mark, "\n" after a CR, otherwise CR LF.
std::string_view LineBreakNeeded(int fd, off_t size) {
    char tail[3] = {};
    const off_t want = size < 3 ? size : 3;
    if (::pread(fd, tail, static_cast<std::size_t>(want), size - want) != want)
        return {};
    const std::string_view end(tail, static_cast<std::size_t>(want));
    if (end.back() == '\n' || (size == 3 && end == Utf8Bom))
        return {};
    return end.back() == '\r' ? "\n" : "\r\n";
}

} // namespace

void AppendLine(const std::string& path, const std::string& text, bool withBom) {
    std::string line;
    line.reserve(text.size() + 2);
    line += text;
    line += "\r\n";
    AppendLines(path, line, withBom);
}

void AppendLines(const std::string& path, std::string_view lines, bool withBom) {
    bool readable = false;
    TFileHandle file(OpenForAppend(path, readable));
    if (file.Fd() < 0)
        Fail("Cannot open", path, errno);
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0)
        Fail("Cannot open", path, errno);
    const off_t size = st.st_size;

    std::string bytes;
    bytes.reserve(lines.size() + 3);
    if (size == 0 && withBom)
        bytes += Utf8Bom;
    else if (size > 0 && readable)
        bytes += LineBreakNeeded(file.Fd(), size);
    bytes += lines;

    // One write keeps a reader from ever seeing half a line.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.Fd(), bytes.data() + done, bytes.size() - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        const int error = errno;
        // Take back what did get in, so the file ends where it ended before.
        if (done > 0 && ::ftruncate(file.Fd(), size) != 0)
            Fail("Cannot write to", path + " (and a half-written line is left in it)", error);
        Fail("Cannot write to", path, error);
    }
    if (const int error = file.Close(); error != 0)
        Fail("Cannot write to", path, error);
}

bool DirectoryExists(const std::string& path) {
    if (path.empty())
        return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
