#include "ConsoleView.h"
#include "ConsoleProgress.h"
#include "MessageStamp.h"

void TConsoleView::WriteLine(std::FILE* stream, const std::string& text) {
    const std::string line = StampedMessage(text) + "\n";
    if (FProgress)
        FProgress->Clear();
    std::fwrite(line.data(), 1, line.size(), stream);
    // Whoever watches a long range run, or the journal, sees each line as it comes.
    std::fflush(stream);
    if (FProgress)
        FProgress->Redraw();
}

void TConsoleView::AddMessage(const std::string& text) {
    WriteLine(stdout, text);
}

void TConsoleView::ReportError(const std::string& text) {
    std::fflush(stdout);
    WriteLine(stderr, "[Error] " + text);
}
