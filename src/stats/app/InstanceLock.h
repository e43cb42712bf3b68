#pragma once
// Platform (POSIX): one scheduler per settings file. An advisory lock (flock) on
// "<settings file>.lock", or on the settings file itself when its folder takes no new
// files (the settings are then written in place, so the file is never replaced). The
// system drops the lock when the process ends, however it ends.
#include <string>

class TInstanceLock {
public:
    TInstanceLock() = default;
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // False, with Error() saying why, when another process holds the lock or no lock file
    // can be opened.
    bool Acquire(const std::string& settingsFile);
    const std::string& Error() const { return FError; }

private:
    int FFd = -1;
    std::string FError;
};
