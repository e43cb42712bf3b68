/*
 * Prints every lost reading to stderr and maps any loss to a failing exit status.
 */
#include "LossesAtExit.h"

#include <iostream>

int ReportLossesAtExit(const std::vector<std::string>& losses) {
    for (const std::string& loss : losses)
        std::cerr << "ondrix: " << loss << std::endl;
    return losses.empty() ? 0 : LostReadingsExitStatus;
}
