#pragma once
// The readings table's partitions, one per UTC month, made before a batch needs them.
#include "HubTypes.h"

#include <set>
#include <string>

#include <pqxx/connection>

class TMonthPartitions {
public:
    // Months are counted as year * 12 + month - 1.
    static int MonthOf(THubTimeMs timeMs);
    static std::string PartitionName(int month);  // "reading_y2026m12"
    static std::string MonthStartText(int month); // "2026-12-01 00:00:00+00"

    // Makes the partitions of months not made before by this object, each in a short
    // transaction of its own: creating one locks the whole table, so it is never held
    // during a batch. Safe beside other hubs doing the same.
    void Ensure(pqxx::connection& conn, const std::set<int>& months);
    // After a new connection: the database may have changed meanwhile.
    void Forget() { FKnown.clear(); }

private:
    std::set<int> FKnown;
};
