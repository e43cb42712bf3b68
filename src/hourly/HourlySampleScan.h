#pragma once
// The valid samples of an hourly file at the speed of reading it.
#include "HourlySampleSink.h"
#include <string>

// Hands sink the same samples, in the same order, as ParseDataLine finds in the lines
// (ForEachLine) of ReadHourlyText's text after DropMarkOfFirstLine. The file is read in
// large blocks and every line of the monitor's own shape is parsed in one forward pass,
// without copying it; any other line goes through ParseDataLine. A file with a byte above
// 127 anywhere but in a leading byte-order mark has its text decoded first: the sink is
// told to restart and gets the file's samples anew.
//
// Throws EFileError like ReadHourlyText; the samples taken before then are the caller's
// to drop.
void ScanHourlyFile(const std::string& path, THourlySampleSink& sink);
