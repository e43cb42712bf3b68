#pragma once
// What the web view tells about the monitor at one moment: taken on the event loop from
// the running monitor, then turned into JSON, metrics or a health answer off to the side.
#include "DateTime.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct TWebReading {
    TDateTime TimeUtc = 0;
    std::string Json; // {"time": ..., "frequency": ..., ...} as the feed made it
    double Freq = 0;
    std::optional<double> Volt;
    double Delta = 0;
    double Rocof = 0;
};

struct TWebStatus {
    TDateTime NowUtc = 0;
    bool Online = false;
    TDateTime OnlineSinceUtc = 0; // 0 while offline
    double SamplePeriodSeconds = 1;
    std::optional<TWebReading> Last; // none before the first reading since start
    int64_t Readings = 0;            // since the web view started
    int64_t BadPackets = 0;
    int64_t PendingWrites = 0;
    int64_t DroppedWrites = 0;
    std::map<std::string, int64_t> RecordsByType; // since the web view started
    std::string ActiveTriggers;
    // The read-outs in alarm colour, as the window shows them.
    bool FreqAlarm = false, DeltaAlarm = false, VtRocAlarm = false, VoltsAlarm = false;
    bool UseUTC = true; // record files' dates and times are UTC (else local time)
    // MQTT: absent while publishing is off.
    std::optional<int64_t> MqttQueueDepth;
    std::optional<int64_t> MqttDropped;
    int32_t WebClients = 0;
    // What the pages draw: nominal value and the trigger thresholds.
    double BaseFreq = 60;
    double OverFreq = 0, UnderFreq = 0, OverVolt = 0, UnderVolt = 0;
    bool ShowVoltage = true;
    int32_t DisplayWindowSeconds = 50;
    std::string DeviceName, Location, Company;
    // Further objects of the status (e.g. the clock's quality) as complete JSON values, by
    // key; they go into /api/status as they are.
    std::map<std::string, std::string> ExtraJson;
};
