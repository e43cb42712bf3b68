#pragma once
// Whether a number text goes into a numeric column as it stands.
#include <string_view>

// A JSON number ("-12.340", "6e1") whose exponent PostgreSQL's numeric takes (within
// +-900, well inside its limit, so a long mantissa cannot push it over). The text of one
// reading that the database refuses would make the COPY of its whole batch fail, with
// every other site's readings in it.
bool IsStorableNumber(std::string_view text);
