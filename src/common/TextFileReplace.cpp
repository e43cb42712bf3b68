#include "TextFileReplace.h"

#include "FileHandle.h"
#include "LinkTarget.h"
#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file as the user named it, and where it really lives when a link led there.
std::string Describe(const std::string& path, const std::string& target) {
    return path == target ? path : path + " (" + target + ")";
}

[[noreturn]] void Fail(const std::string& file, const std::string& reason) {
    throw EFileError("Cannot write to " + file + ": " + reason);
}

// Writes all of text from the start of the file; the error of a write that failed, or 0.
int WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Creates "<folder>/.<name>.XXXXXX" beside target with the given mode, which the umask
// trims. The descriptor, or -1 with errno set.
int CreateTempFile(const std::string& target, mode_t mode, std::string& tempPath) {
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, 'x');
        for (char& c : suffix)
            c = Letters[random() % (sizeof Letters - 1)];
        tempPath = folder + "." + name + "." + suffix;
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the temporary file the owner, group and mode of the file it replaces; the mode
// last, since a change of owner may clear some of its bits. False when they cannot be kept.
bool TakeOverAttributes(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// The file written where it is: for the files a rename would change into another file.
void WriteInPlace(const std::string& target, std::string_view text, const std::string& file) {
    TFileHandle handle(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (handle.Fd() < 0)
        Fail(file, std::strerror(errno));
    int error = WriteAll(handle.Fd(), text);
    if (error == 0 && ::ftruncate(handle.Fd(), static_cast<off_t>(text.size())) != 0)
        error = errno;
    if (error == 0 && ::fsync(handle.Fd()) != 0)
        error = errno;
    if (error == 0)
        error = handle.Close();
    if (error != 0)
        Fail(file, std::strerror(error));
}

// The rename itself reaches the disk only with its folder.
void SyncFolder(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    TFileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.Fd() >= 0)
        ::fsync(handle.Fd()); // some file systems cannot; the file itself is on disk
}

} // namespace

void ReplaceTextFile(const std::string& path, std::string_view text) {
    const std::string target = LinkTarget(path);
    const std::string file = Describe(path, target);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        Fail(file, "it is not a regular file");
    if (exists && ::access(target.c_str(), W_OK) != 0)
        Fail(file, std::strerror(errno));
    if (exists && old.st_nlink > 1) {
        WriteInPlace(target, text, file);
        return;
    }

    std::string tempPath;
    // Private until it has the old file's mode; a new file gets the umask's.
    const int fd = CreateTempFile(target, exists ? 0600 : 0666, tempPath);
    // A folder that takes no new files, or lies on a read-only mount while the file itself
    // is bound writable (a sandboxed service).
    if (fd < 0 && exists && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        WriteInPlace(target, text, file);
        return;
    }
    if (fd < 0)
        Fail(file,
             std::string("cannot create a temporary file beside it: ") + std::strerror(errno));
    TFileHandle temp(fd);
    struct TRemoveUnlessRenamed {
        const std::string& Path;
        bool Renamed = false;
        ~TRemoveUnlessRenamed() {
            if (!Renamed)
                ::unlink(Path.c_str());
        }
    } cleanup{tempPath};

    if (exists && !TakeOverAttributes(temp.Fd(), old)) {
        WriteInPlace(target, text, file);
        return;
    }
    int error = WriteAll(temp.Fd(), text);
    if (error == 0 && ::fsync(temp.Fd()) != 0)
        error = errno;
    if (error == 0)
        error = temp.Close();
    if (error == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0)
        error = errno;
    if (error == EBUSY && exists) {
        // The file is a mount point of its own (a container's bound settings file).
        WriteInPlace(target, text, file);
        return;
    }
    if (error != 0)
        Fail(file, std::strerror(error));
    cleanup.Renamed = true;
    SyncFolder(target);
}
