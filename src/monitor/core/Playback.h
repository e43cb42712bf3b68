#pragma once
// Plays a text file of frequencies, one per line, through the sample pipeline at the
// recorder's pace, as if the readings came from the device. A test aid: the window offers
// it only when started with "d" and only while offline; the headless runner offers it
// with --playback.
#include <cstdint>
#include <functional>
#include <string>

class TMonitorCore;
class TWaiter;

class TPlayback {
public:
    TPlayback(TMonitorCore& core, TWaiter& waiter);

    // Plays every line of the file and returns at its end. Lines that do not hold a
    // number (in the user's decimal format) or hold 0 are skipped without a wait. Throws
    // EFileError (TextFile.h) naming the file when it cannot be opened or read.
    void PlaybackFile(const std::string& fileName);

    // The packet that the pipeline turns back into f: the count
    // 2 x calibrationCounts - 1000 f / freqResolution with single-precision steps,
    // as a whole number of at least five digits ("00000").
    static std::string SyntheticPacket(float f, int32_t calibrationCounts, float freqResolution);
    // That count before it is written as a whole number (not finite for absurd values).
    static float SyntheticCount(float f, int32_t calibrationCounts, float freqResolution);
    // The device's pace: cyclesPerSample x 1000 div 60 ms (166 ms at 10 cycles).
    static unsigned PaceMs(int32_t cyclesPerSample);

    // Lines played (handed to the pipeline) by the last PlaybackFile.
    int64_t PlayedLines() const { return FPlayedLines; }
    // Asked before every line; true ends the playback early (the headless runner's
    // SIGINT/SIGTERM). Without one the whole file is played.
    void SetStopCheck(std::function<bool()> shouldStop) { FShouldStop = std::move(shouldStop); }

private:
    TMonitorCore& FCore;
    TWaiter& FWaiter;
    int64_t FPlayedLines = 0;
    std::function<bool()> FShouldStop;
};
