/*
 * Maps UTC times to month numbers and creates one range partition of reading per month. FKnown
 * remembers which months this object has already made, so a month costs a transaction only once
 * per connection.
 */
#include "MonthPartitions.h"

#include <pqxx/pqxx>

#include <chrono>
#include <cstdio>

int TMonthPartitions::MonthOf(THubTimeMs timeMs) {
    using namespace std::chrono;
    const year_month_day day{floor<days>(sys_time<milliseconds>(milliseconds(timeMs)))};
    // Example: any time in December 2026 gives 2026 * 12 + 11 = 24323, and PartitionName divides
    // that back to year 2026, month 12.
    return static_cast<int>(day.year()) * 12 + static_cast<int>(unsigned(day.month())) - 1;
}

std::string TMonthPartitions::PartitionName(int month) {
    char text[32];
    std::snprintf(text, sizeof(text), "reading_y%04dm%02d", month / 12, month % 12 + 1);
    return text;
}

std::string TMonthPartitions::MonthStartText(int month) {
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02d-01 00:00:00+00", month / 12, month % 12 + 1);
    return text;
}

void TMonthPartitions::Ensure(pqxx::connection& conn, const std::set<int>& months) {
    for (const int month : months) {
        if (FKnown.count(month))
            continue;
        pqxx::work tx(conn);
        // Two hubs creating the same partition at once could collide in the catalogue.
        tx.exec("SELECT pg_advisory_xact_lock(hashtext('ondrix-hub partitions'))");
        // The upper bound is the next month's start; month + 1 rolls 24323 into 24324, which is
        // January 2027. The ranges are half-open, so neighbouring partitions meet without overlap.
        tx.exec("CREATE TABLE IF NOT EXISTS " + PartitionName(month) +
                " PARTITION OF reading FOR VALUES FROM (" + tx.quote(MonthStartText(month)) +
                ") TO (" + tx.quote(MonthStartText(month + 1)) + ")");
        tx.commit();
        // Recorded only after the commit, so a month whose creation failed is tried again on the
        // next call.
        FKnown.insert(month);
    }
}
