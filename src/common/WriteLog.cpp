#include "WriteLog.h"

#include "Clock.h"
#include "DateTimeFormat.h"
#include "EscapeForLog.h"
#include "FormatSettings.h"
#include "TextFile.h"

#include <deque>

namespace {

// Log lines that could not be written (disk full, folder read-only or gone), with their
// own time stamps, written before the next line that can be; so the log tells of an
// outage even when it could not be written during it. The oldest go beyond the bound.
constexpr std::size_t MaxWaitingLines = 1000;

struct TWaitingLog {
    std::string Path;
    std::deque<std::string> Lines; // each with its CR LF
    std::size_t Lost = 0;
};

TWaitingLog& Waiting() {
    static TWaitingLog waiting;
    return waiting;
}

} // namespace

void WriteLogLine(const std::string& path, const std::string& text) {
    if (path.empty())
        return;
    const std::string stamp =
        FormatDateTime("YY-MM-dd hh:nn:ss.zzz", CurrentTime(true), UserFormat());
    // Whatever the message carries (a file name from the settings, a device's text), it
    // stays one line of valid text.
    std::string line = stamp + " - " + EscapeLogMessage(text) + "\r\n";
    TWaitingLog& waiting = Waiting();
    if (waiting.Path != path) // the log moved with the settings: start afresh there
        waiting = TWaitingLog{path, {}, 0};
    std::string lines;
    if (waiting.Lost > 0)
        lines += stamp + " - " + std::to_string(waiting.Lost) +
                 " log lines were lost while the log could not be written.\r\n";
    for (const std::string& earlier : waiting.Lines)
        lines += earlier;
    lines += line;
    try {
        AppendLines(path, lines, true);
        waiting.Lines.clear();
        waiting.Lost = 0;
    } catch (const EFileError&) {
        // The log is the place failures are reported; the line waits for a better moment.
        waiting.Lines.push_back(std::move(line));
        if (waiting.Lines.size() > MaxWaitingLines) {
            waiting.Lines.pop_front();
            ++waiting.Lost;
        }
    }
}
