#pragma once
// The readings a simulated site sends: values that wander a little around 50 Hz (and
// 230 V), with the digits a monitor writes, in the monitor's JSON.
#include <cstdint>
#include <string>

// The reading number seq (from 1) of a site at utcMs.
std::string LoadReadingJson(int site, uint64_t seq, int64_t utcMs, bool voltage);

// "2026-12-14T10:00:00.167Z"
std::string LoadIsoUtc(int64_t utcMs);
