#include "ConsoleView.h"
#include "Clock.h"
#include "DateTimeFormat.h"
#include "FormatSettings.h"
#include <cstdio>

void TConsoleView::AddMessage(const std::string& text) {
    const std::string line =
        FormatDateTime("hh:nn:ss", Clock().NowLocal(), UserFormat()) + " - " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Whoever watches a long range run sees each line as it comes.
    std::fflush(stdout);
}
