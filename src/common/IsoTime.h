#pragma once
// ISO-8601 UTC times as the sites and the hub write them: "2026-12-14T10:00:00.167Z".
#include "DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Accepts "YYYY-MM-DDTHH:MM:SS[.fraction]Z"; digits of the fraction past the
// milliseconds are cut off. Ms since 1970-01-01 UTC; nullopt for anything else, an
// impossible date included.
std::optional<int64_t> ParseIsoUtcMs(std::string_view text);
// Always with milliseconds and 'Z'.
std::string FormatIsoUtcMs(int64_t ms);
void AppendIsoUtc(std::string& out, TDateTime utc);
