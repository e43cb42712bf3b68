#pragma once
// ISO-8601 UTC times as the sites and the hub write them: "2026-12-14T10:00:00.167Z".
#include "HubTypes.h"

#include <optional>
#include <string>
#include <string_view>

// Accepts "YYYY-MM-DDTHH:MM:SS[.fraction]Z"; digits of the fraction past the
// milliseconds are cut off. nullopt for anything else, an impossible date included.
std::optional<THubTimeMs> ParseIsoUtcMs(std::string_view text);
// Always with milliseconds and 'Z'.
std::string FormatIsoUtcMs(THubTimeMs ms);
