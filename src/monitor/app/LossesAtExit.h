#pragma once
// Readings that still waited for their data files when the monitor ended, window or
// headless alike.
#include <string>
#include <vector>

// The exit status after such a loss, so that systemd shows the failure.
constexpr int LostReadingsExitStatus = 3;

// Writes each loss to stderr ("ondrix: ...", the journal). Returns LostReadingsExitStatus
// when anything was lost, else 0.
int ReportLossesAtExit(const std::vector<std::string>& losses);
