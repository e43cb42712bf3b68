#pragma once
// A monitor as the hub meets it over the broker: it writes every reading to its "files",
// publishes live readings with seq (unless the link drops them) and answers backfill
// requests from its files in batches, as the monitors do.
#include "HubTypes.h"
#include "IsoTime.h"
#include "JsonReader.h"

#include <string>
#include <vector>

class TSimSite {
public:
    TSimSite(std::string prefix, std::string run, bool voltage = true)
        : Prefix(std::move(prefix)), Run(std::move(run)), FVoltage(voltage) {}

    std::string Prefix;
    std::string Run;
    uint64_t Seq = 0;
    std::vector<THubReading> Files;
    // Batches of a backfill reply (the monitors send at most 500).
    std::size_t BatchSize = 500;

    // Records a reading at timeMs; returns its live payload.
    std::string Record(THubTimeMs timeMs) {
        THubReading row;
        row.TimeMs = timeMs;
        ++Seq;
        // Trailing zeros on purpose: the store must keep the texts as sent.
        row.Frequency = "50.0" + std::to_string(Seq % 10) + "0";
        row.Voltage = FVoltage ? "230." + std::to_string(Seq % 10) : "";
        row.Delta = Seq % 2 == 0 ? "0.010" : "-0.002";
        row.Rocof = "0.0001";
        Files.push_back(row);
        return ReadingJson(row, Seq);
    }

    static std::string ReadingJson(const THubReading& row, std::optional<uint64_t> seq) {
        std::string json =
            "{\"time\": \"" + FormatIsoUtcMs(row.TimeMs) + "\", \"frequency\": " + row.Frequency;
        if (!row.Voltage.empty())
            json += ", \"voltage\": " + row.Voltage;
        json += ", \"delta\": " + row.Delta + ", \"rocof\": " + row.Rocof;
        if (seq)
            json += ", \"seq\": " + std::to_string(*seq);
        return json + "}";
    }

    std::string Status(bool online) const {
        return std::string("{\"state\": \"") + (online ? "online" : "offline") + "\", \"run\": \"" +
               Run + "\", \"location\": \"Here\"}";
    }

    void Restart(std::string run) {
        Run = std::move(run);
        Seq = 0;
    }

    // The reply messages to a backfill request, end included.
    std::vector<std::string> Answer(const std::string& request) const {
        const auto json = ReadJson(request);
        if (!json || !json->Find("id") || !json->Find("from") || !json->Find("to"))
            return {};
        const std::string id = json->Find("id")->Text;
        const THubTimeMs from = *ParseIsoUtcMs(json->Find("from")->Text);
        const THubTimeMs to = *ParseIsoUtcMs(json->Find("to")->Text);
        std::vector<std::string> replies;
        std::string batch;
        std::size_t inBatch = 0, count = 0;
        auto close = [&] {
            if (inBatch > 0)
                replies.push_back("{\"id\": \"" + id + "\", \"readings\": [" + batch + "]}");
            batch.clear();
            inBatch = 0;
        };
        for (const THubReading& row : Files) {
            if (row.TimeMs < from || row.TimeMs >= to)
                continue;
            if (inBatch > 0)
                batch += ", ";
            batch += ReadingJson(row, std::nullopt);
            ++count;
            if (++inBatch == BatchSize)
                close();
        }
        close();
        replies.push_back("{\"id\": \"" + id + "\", \"count\": " + std::to_string(count) + "}");
        return replies;
    }

    std::vector<THubTimeMs> FileTimes() const {
        std::vector<THubTimeMs> times;
        for (const THubReading& row : Files)
            times.push_back(row.TimeMs);
        return times;
    }

private:
    bool FVoltage;
};
