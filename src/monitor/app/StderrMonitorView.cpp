#include "StderrMonitorView.h"

#include <iostream>

void TStderrMonitorView::ShowWarning(const std::string& message) {
    std::cerr << message << std::endl;
}
