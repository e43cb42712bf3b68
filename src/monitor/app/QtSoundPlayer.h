#pragma once
// The trigger sound: a WAV file played without blocking. Each file is loaded once and
// then replayed; a missing file or a missing audio device gives silence.
#include "MonitorPorts.h"

#include <map>
#include <memory>
#include <string>

class QSoundEffect;

class TQtSoundPlayer : public TSoundPlayer {
public:
    TQtSoundPlayer();
    ~TQtSoundPlayer() override;

    // The name as stored: a relative name is taken from the current folder.
    void Play(const std::string& fileName) override;

    // Sound files loaded so far (one per distinct existing file name).
    std::size_t EffectCount() const { return FEffects.size(); }
    // Whether a file is still being read in the background.
    bool IsLoading() const;

private:
    std::map<std::string, std::unique_ptr<QSoundEffect>> FEffects;
};
