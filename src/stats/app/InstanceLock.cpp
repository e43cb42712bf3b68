/*
 * Takes the two flock locks for one settings file. The path is resolved through its links, the
 * lock file and the settings file are opened, and each one that opened is locked without waiting.
 * A refusal leaves the reason in FError.
 */
#include "InstanceLock.h"

#include "LinkTarget.h"
#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TInstanceLock::~TInstanceLock() {
    Release();
}

void TInstanceLock::Release() {
    for (int* fd : {&FLockFileFd, &FSettingsFd})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

bool TInstanceLock::Acquire(const std::string& settingsFile) {
    // A repeated Acquire drops the locks it held before.
    Release();
    std::string file;
    try {
        file = LinkTarget(settingsFile);
    } catch (const EFileError& e) {
        FError = e.what();
        return false;
    }
    // Names the path as given, with its link target in parentheses when they differ; the messages
    // below use it.
    const std::string named = file == settingsFile ? file : settingsFile + " (" + file + ")";
    const std::string lockFile = file + ".lock";
    FLockFileFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Saved before the second open can overwrite errno.
    const int lockFileError = errno;
    FSettingsFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // One open descriptor is enough: in a folder that takes no new files, only the settings file's
    // own lock is taken.
    if (FLockFileFd < 0 && FSettingsFd < 0) {
        FError = "cannot open the lock file " + lockFile + ": " + std::strerror(lockFileError) +
                 " (the settings file's folder must be writable, or the settings file exist)";
        return false;
    }
    for (const int fd : {FLockFileFd, FSettingsFd}) {
        // A descriptor that did not open is skipped. LOCK_NB makes a lock held elsewhere fail with
        // EWOULDBLOCK at once.
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            continue;
        const int error = errno;
        // Releases both, so a lock already taken on the first descriptor is not kept after the
        // refusal.
        Release();
        FError = error == EWOULDBLOCK
                     ? "another ondrix-stats is already running with the settings file " + named +
                           "; only one may schedule runs for it."
                     : "cannot lock the settings file " + named + ": " + std::strerror(error);
        return false;
    }
    return true;
}
