#pragma once
// Why an hourly file that was read gave no valid sample, in words an operator can act on.
#include <string>
#include <string_view>

// text as ReadHourlyText gives it (bytes that were not UTF-8 each one character).
// "the file is empty", "it looks like UTF-16 text ...", "it holds binary data ...", "it has
// no line end ..." or, for text that is none of these, what a data line must look like.
std::string NoSampleReason(std::string_view text);
