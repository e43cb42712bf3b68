#include "ConsoleView.h"
#include "MessageStamp.h"
#include <cstdio>

namespace {
void WriteLine(std::FILE* stream, const std::string& text) {
    const std::string line = StampedMessage(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    // Whoever watches a long range run, or the journal, sees each line as it comes.
    std::fflush(stream);
}
} // namespace

void TConsoleView::AddMessage(const std::string& text) {
    WriteLine(stdout, text);
}

void TConsoleView::ReportError(const std::string& text) {
    std::fflush(stdout);
    WriteLine(stderr, "[Error] " + text);
}
