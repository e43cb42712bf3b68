#pragma once
// The retained hub status: the fleet's health as the hub sees it.
#include "HubBadInput.h"
#include "HubTypes.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct THubSiteHealth {
    std::string Prefix;
    bool Online = false;
    std::optional<THubTimeMs> LastSeenMs;
    long long ReadingsLastHour = 0;
    std::optional<long long> ExpectedLastHour; // nullopt while the rate is being learned
    std::vector<THubRange> OpenGaps;
    std::optional<THubRange> Backfill; // the range asked for now
};

struct THubHealth {
    THubTimeMs NowMs = 0;
    THubTimeMs StartedMs = 0;
    bool BrokerConnected = false;
    bool DatabaseOk = true;
    double ReadingsPerSecond = 0.0;
    std::optional<THubTimeMs> LagP50Ms;
    std::optional<THubTimeMs> LagP99Ms;
    std::optional<THubTimeMs> LagMaxMs;
    std::size_t Pending = 0;
    std::array<long long, HubBadInputKinds> BadInput{};
    std::vector<THubSiteHealth> Sites; // sorted by prefix
};

std::string HubStatusJson(const THubHealth& health);
// An incident as published on the incidents topic.
std::string IncidentJson(const THubIncident& incident, std::size_t onlineSites);
