#pragma once
// Platform (POSIX): one scheduler per settings file, whatever name it is reached by. Two
// advisory locks (flock), both taken or the start refused:
// - "<file>.lock" beside the file that symbolic links lead to. It outlives every replace
//   of the settings file (a replace gives the file a new inode), so a scheduler started
//   through a link, or after the first one wrote "last run date", meets it;
// - the settings file itself, which its hard links share. A hard-linked file is written
//   in place, so its inode stays the one locked. Where the folder takes no new files this
//   lock alone remains, and the file is written in place as well.
// The system drops both when the process ends, however it ends.
#include <string>

class TInstanceLock {
public:
    TInstanceLock() = default;
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // False, with Error() saying why, when another process holds either lock or neither
    // can be opened.
    bool Acquire(const std::string& settingsFile);
    const std::string& Error() const { return FError; }

private:
    void Release();

    int FLockFileFd = -1;
    int FSettingsFd = -1;
    std::string FError;
};
