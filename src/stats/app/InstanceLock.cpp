#include "InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TInstanceLock::~TInstanceLock() {
    if (FFd >= 0)
        ::close(FFd);
}

bool TInstanceLock::Acquire(const std::string& settingsFile) {
    const std::string lockFile = settingsFile + ".lock";
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(settingsFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        FError = "cannot open the lock file " + lockFile + ": " + std::strerror(errno) +
                 " (the settings file's folder must be writable, or the settings file exist)";
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        FError = err == EWOULDBLOCK
                     ? "another ondrix-stats is already running with the settings file " +
                           settingsFile + "; only one may schedule runs for it."
                     : "cannot lock " + lockFile + ": " + std::strerror(err);
        return false;
    }
    FFd = fd;
    return true;
}
