/*
 * Keeps the fixed list of window style names and maps any stored or typed name onto it. Lookups
 * ignore letter case and return the list's own spelling, so a stored "windows10 dark" comes back
 * as "Windows10 Dark".
 */
#include "StatsStyles.h"
#include "IniFunctions.h"
#include <algorithm>
#include <cctype>

const std::array<const char*, 7> StatsStyleNames = {
    "Windows",         "Windows10",        "Windows10 Blue",     "Windows10 Dark",
    "Windows10 Green", "Windows10 Purple", "Windows10 SlateGray"};
const char* const DefaultStatsStyle = "Windows10 Dark";

namespace {

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Each byte is cast to unsigned char first, as std::tolower requires for byte
               // values above 127.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Position in the list, or -1.
int StyleIndex(const std::string& name) {
    for (std::size_t i = 0; i < StatsStyleNames.size(); ++i)
        if (SameText(name, StatsStyleNames[i]))
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::string FindStatsStyle(const std::string& name) {
    const int i = StyleIndex(name);
    return i < 0 ? std::string() : std::string(StatsStyleNames[i]);
}

std::string NextStatsStyle(const std::string& current) {
    const int i = StyleIndex(current);
    if (i < 0)
        return StatsStyleNames[0];
    // Wraps at the end: from "Windows10 SlateGray", at index 6, (6 + 1) % 7 gives 0, which is
    // "Windows".
    return StatsStyleNames[(i + 1) % StatsStyleNames.size()];
}

std::string StoredStatsStyle() {
    const std::string found =
        FindStatsStyle(ReadIniString("General", "StatsStyle", DefaultStatsStyle));
    // An unknown stored name falls back to the default instead of failing.
    return found.empty() ? std::string(DefaultStatsStyle) : found;
}

void StoreStatsStyle(const std::string& name) {
    // Writes the name as given; reading it back passes it through FindStatsStyle.
    WriteIniString("General", "StatsStyle", name);
}
