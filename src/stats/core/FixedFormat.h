#pragma once
// printf's "%.Nf" without the C locale's say: digits as printf gives them, the decimal
// point printed as fs.DecimalSeparator. The Qt shell may switch the C locale, so the
// output files must not depend on it.
#include <string>

struct TFormatSettings;
std::string FormatFixed(double value, int decimals, const TFormatSettings& fs);
