/*
 * Follows a chain of symbolic links on a path's last part with lstat and readlink until it reaches
 * something that is not a link, joining each relative target onto the link's folder.
 */
#include "LinkTarget.h"

#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The limit the system itself puts on a chain of links.
constexpr int MaxLinks = 40;

std::string ReadLink(const std::string& link) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            throw EFileError("Cannot read the symbolic link " + link + ": " + std::strerror(errno));
        // readlink adds no terminator and truncates silently, so a result that fills the buffer
        // may be cut; the buffer doubles and the read repeats.
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string LinkTarget(const std::string& path) {
    std::string current = path;
    for (int i = 0; i <= MaxLinks; ++i) {
        struct stat st {};
        // A failing lstat, as for a target not yet created, also ends the walk with that path.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        const std::string target = ReadLink(current);
        const std::size_t slash = current.find_last_of('/');
        // A relative target "b.txt" read from "/d/a.txt" becomes "/d/b.txt".
        current = (!target.empty() && target.front() == '/') || slash == std::string::npos
                      ? target
                      : current.substr(0, slash + 1) + target;
    }
    throw EFileError("Cannot follow the symbolic link " + path +
                     ": its links form a loop or a chain of more than 40 links.");
}
