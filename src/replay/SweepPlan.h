#pragma once
// The settings combinations of a sweep. Each --set names one key of the settings file
// and the values to try; a replay runs every combination, the first key varying slowest.
// A combination is the settings file with its keys set to the combination's values.
#include "IniFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TSweepKey {
    std::string Section;
    std::string Key;
    std::vector<std::string> Values;

    std::string Name() const { return Section + "/" + Key; }
};

// "SECTION/KEY=V1,V2,...": the section is everything before the last '/' of the name,
// since section names may hold one ("VT df/dt/Slope=0.003,0.004"). Values are trimmed of
// blanks; none may be empty. Returns nullopt and an error message otherwise.
std::optional<TSweepKey> ParseSweepKey(std::string_view text, std::string& error);

class TSweepPlan {
public:
    explicit TSweepPlan(std::vector<TSweepKey> keys) : FKeys(std::move(keys)) {}

    const std::vector<TSweepKey>& Keys() const { return FKeys; }
    // 1 without keys.
    std::size_t CombinationCount() const;
    // The value of each key in combination index (0-based).
    std::vector<std::string> Values(std::size_t index) const;
    // base with the combination's values set.
    TIniFile Apply(const TIniFile& base, std::size_t index) const;

private:
    std::vector<TSweepKey> FKeys;
};
