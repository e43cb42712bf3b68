#include "CommandLineResult.h"

#include <cstdio>

int ReportUsageError(std::string_view program, std::string_view error, std::string_view usage) {
    std::fflush(stdout); // what the program printed before stays ahead of the message
    std::fprintf(stderr, "%.*s: %.*s\n\n", static_cast<int>(program.size()), program.data(),
                 static_cast<int>(error.size()), error.data());
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return ExitUsageError;
}
