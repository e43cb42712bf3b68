#pragma once
// The debug window's listing of one median: the N newest raw readings beside the same
// values sorted, then the median, the average and the range in mHz. Lines end in CR LF;
// numbers follow the user's format.
#include <array>
#include <string>

std::string MedianDebugText(const std::array<float, 20>& raw, const std::array<float, 20>& sorted,
                            int N, float median);
