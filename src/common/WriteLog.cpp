#include "WriteLog.h"

#include "Clock.h"
#include "DateTimeFormat.h"
#include "EscapeForLog.h"
#include "FormatSettings.h"
#include "TextFile.h"

void WriteLogLine(const std::string& path, const std::string& text) {
    if (path.empty())
        return;
    const std::string stamp =
        FormatDateTime("YY-MM-dd hh:nn:ss.zzz", CurrentTime(true), UserFormat());
    try {
        // Whatever the message carries (a file name from the settings, a device's text),
        // it stays one line of valid text.
        AppendLine(path, stamp + " - " + EscapeLogMessage(text), true);
    } catch (const EFileError&) {
        // The log is the place failures are reported; there is nowhere left to report this.
    }
}
