/*
 * Turns --set arguments into keys with value lists and maps a combination index to one value per
 * key. Values reads the index as mixed-radix digits, the last key varying fastest, so index 0
 * takes every key's first value and the highest index, CombinationCount() - 1, takes every last
 * one. Apply copies the base settings and sets that combination's values, leaving the base
 * untouched between combinations.
 */
#include "SweepPlan.h"

#include "TextTrim.h"

std::optional<TSweepKey> ParseSweepKey(std::string_view text, std::string& error) {
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    // The name runs up to the first '='; the section is what precedes the name's last '/', so "VT
    // df/dt/Slope" gives section "VT df/dt" and key "Slope"; a missing '=', a missing '/', one at
    // position 0 or a blank key name are all refused.
    const std::size_t slash = name.rfind('/');
    if (equals == std::string_view::npos || slash == std::string_view::npos || slash == 0 ||
        TrimBlanks(name.substr(slash + 1)).empty()) {
        error = "--set " + std::string(text) + ": expected SECTION/KEY=V1,V2,...";
        return std::nullopt;
    }
    TSweepKey key;
    key.Section = TrimBlanks(name.substr(0, slash));
    key.Key = TrimBlanks(name.substr(slash + 1));
    std::string_view values = text.substr(equals + 1);
    // Each comma-separated value is trimmed; a blank value anywhere, a trailing comma as in "1,2,"
    // included, refuses the whole argument.
    for (;;) {
        const std::size_t comma = values.find(',');
        const std::string_view value = TrimBlanks(values.substr(0, comma));
        if (value.empty()) {
            error = "--set " + std::string(text) + ": a value is empty";
            return std::nullopt;
        }
        key.Values.emplace_back(value);
        if (comma == std::string_view::npos)
            break;
        values.remove_prefix(comma + 1);
    }
    return key;
}

// The product of the value counts; ParseSweepKey never yields a key without values, so no factor
// is 0.
std::size_t TSweepPlan::CombinationCount() const {
    std::size_t count = 1;
    for (const TSweepKey& key : FKeys)
        count *= key.Values.size();
    return count;
}

std::vector<std::string> TSweepPlan::Values(std::size_t index) const {
    std::vector<std::string> values(FKeys.size());
    // With keys of 2 and 3 values, index 4 gives the last key 4 % 3 = 1, leaving 4 / 3 = 1, and
    // the first key 1 % 2 = 1.
    for (std::size_t k = FKeys.size(); k-- > 0;) {
        const std::size_t n = FKeys[k].Values.size();
        values[k] = FKeys[k].Values[index % n];
        index /= n;
    }
    return values;
}

TIniFile TSweepPlan::Apply(const TIniFile& base, std::size_t index) const {
    // Works on a copy, so base stays the same for every combination.
    TIniFile ini = base;
    const std::vector<std::string> values = Values(index);
    for (std::size_t k = 0; k < FKeys.size(); ++k)
        ini.Set(FKeys[k].Section, FKeys[k].Key, values[k]);
    return ini;
}
