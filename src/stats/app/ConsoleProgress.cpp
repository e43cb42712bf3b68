/*
 * Shows day progress on a stream, either as one line rewritten in place or as a plain line per
 * day. In place, FLine keeps the current text so that Clear and Redraw can move it aside around
 * messages and Finish can end it with a newline. Otherwise FLine stays empty, and those three
 * write nothing.
 */
#include "ConsoleProgress.h"

#include "StatsPaths.h"
#include "StopSignals.h"

namespace {
// Erases the terminal's line from the cursor on.
const char* const EraseLine = "\x1b[K";
} // namespace

void TConsoleProgress::DayStarting(int k, int count, TDateTime day) {
    const std::string text =
        "Day " + std::to_string(k) + " of " + std::to_string(count) + ": " + DateText(day);
    // '\r' returns to the start of the line, and EraseLine removes what a longer earlier text left
    // behind.
    if (!FInPlace) {
        std::fprintf(FStream, "%s\n", text.c_str());
    } else {
        FLine = text;
        std::fprintf(FStream, "\r%s%s", FLine.c_str(), EraseLine);
    }
    std::fflush(FStream);
}

// Only reads the stop flag that the signal handling sets.
bool TConsoleProgress::StopWanted() {
    return StopRequested();
}

void TConsoleProgress::Clear() {
    if (FInPlace && !FLine.empty()) {
        std::fprintf(FStream, "\r%s", EraseLine);
        std::fflush(FStream);
    }
}

void TConsoleProgress::Redraw() {
    if (FInPlace && !FLine.empty()) {
        std::fprintf(FStream, "\r%s%s", FLine.c_str(), EraseLine);
        std::fflush(FStream);
    }
}

void TConsoleProgress::Finish() {
    if (FInPlace && !FLine.empty()) {
        std::fputc('\n', FStream);
        std::fflush(FStream);
    }
    FLine.clear();
}
