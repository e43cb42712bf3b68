#pragma once
// The progress of a range run on the command line: "Day k of n: yyyy-mm-dd" on standard
// error. On a terminal it is one line rewritten in place, kept below the messages that
// standard output writes meanwhile; elsewhere (a file, a pipe, the journal) each day is a
// plain line of its own. A stop signal (SIGINT, SIGTERM) ends the range after its day.
#include "RangeControl.h"

#include <cstdio>
#include <string>

class TConsoleProgress : public TRangeControl {
public:
    // inPlace: the stream is a terminal (isatty).
    TConsoleProgress(std::FILE* stream, bool inPlace) : FStream(stream), FInPlace(inPlace) {}
    ~TConsoleProgress() override { Finish(); }

    void DayStarting(int k, int count, TDateTime day) override;
    bool StopWanted() override;

    // Around a message written to the same terminal: the progress line steps aside, then
    // comes back below the message.
    void Clear();
    void Redraw();
    // Leaves the last progress line standing and ends it.
    void Finish();

private:
    std::FILE* FStream;
    bool FInPlace;
    std::string FLine; // shown in place now; "" when none
};
