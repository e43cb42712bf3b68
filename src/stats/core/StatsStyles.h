#pragma once
// The seven visual style names of the statistics window, in their fixed order. They are
// values in users' settings files ("General"/"StatsStyle"), so they never change.
#include <array>
#include <string>

extern const std::array<const char*, 7> StatsStyleNames;
extern const char* const DefaultStatsStyle; // "Windows10 Dark"

// The listed name that matches without regard to letter case, or "" when none does.
std::string FindStatsStyle(const std::string& name);

// The style after the given one ((i + 1) mod 7, matched without regard to case);
// "Windows" after a name that is not in the list.
std::string NextStatsStyle(const std::string& current);

// The stored style as a listed name; a name that is not in the list means the default,
// so start-up goes on.
std::string StoredStatsStyle();
void StoreStatsStyle(const std::string& name);
