#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw EFileError(what + " " + path + ": " + std::strerror(error));
}

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            Fail("Cannot write to", path, error);
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

void AppendLine(const std::string& path, const std::string& text, bool withBom) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("Cannot open", path, errno);
    std::string bytes;
    bytes.reserve(text.size() + 5);
    struct stat st {};
    if (withBom && ::fstat(fd, &st) == 0 && st.st_size == 0)
        bytes = "\xEF\xBB\xBF";
    bytes += text;
    bytes += "\r\n";
    // One write keeps a reader from ever seeing half a line.
    WriteAll(fd, bytes, path);
    if (::close(fd) != 0)
        Fail("Cannot write to", path, errno);
}

bool DirectoryExists(const std::string& path) {
    if (path.empty())
        return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
