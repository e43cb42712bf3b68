#pragma once
// What each program's command-line parser gives back: the options it read, or the reason
// the command line cannot be used. Every program reports that reason the same way, with
// ReportUsageError, so a script sees one exit status for a mistyped command line.
#include <string>
#include <string_view>

// The exit status of a command line that cannot be used.
inline constexpr int ExitUsageError = 2;

template <class TOptions> struct TCommandLineResult {
    TOptions Options;
    std::string Error; // empty when the command line can be used

    bool Ok() const { return Error.empty(); }
};

// "<program>: <error>" and then the usage text, on stderr. Returns ExitUsageError.
int ReportUsageError(std::string_view program, std::string_view error, std::string_view usage);
