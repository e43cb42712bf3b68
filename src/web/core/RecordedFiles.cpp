/*
 * Maps dates to the monitor's record files and reads event lines back from them. HourlyFilesOfDay
 * only builds 24 names and does not look at the disk. EventsBetween walks every day of the range
 * to collect the record-date texts and the distinct months. It then reads each month's trigger
 * file and voltage-change file in turn, keeping the lines whose date field is one of those days.
 */
#include "RecordedFiles.h"

#include "DateTime.h"
#include "RecordFileNames.h"

#include <fstream>
#include <set>

namespace {

// "mm/dd/yy" as the triggers stamp their records.
std::string RecordDateText(int year, int month, int day) {
    char text[16];
    // year % 100 keeps two digits, so 2024-03-07 gives "03/07/24".
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", month, day, year % 100);
    return text;
}

void ReadEvents(const std::string& path, const std::set<std::string>& dates,
                std::vector<TTriggerFields>& events) {
    // A file that cannot be opened leaves the stream failed, so the loop reads nothing and adds no
    // events.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of CRLF lines so it does not end up in the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        TTriggerFields fields;
        std::size_t start = 0, count = 0;
        // If a line has too few commas, the remaining text fills the field where the commas run
        // out and count stays below fields.size(), so the line is dropped. If it has extra commas,
        // the last field keeps them.
        for (; count < fields.size(); ++count) {
            const std::size_t comma = line.find(',', start);
            // The last field takes the rest, as the writer joins six fields and no more.
            if (count + 1 == fields.size() || comma == std::string::npos) {
                fields[count] = line.substr(start);
                ++count;
                break;
            }
            fields[count] = line.substr(start, comma - start);
            start = comma + 1;
        }
        // The first field must exactly equal one of the collected date texts.
        if (count == fields.size() && dates.count(fields[0]))
            events.push_back(std::move(fields));
    }
}

} // namespace

std::vector<std::string> HourlyFilesOfDay(const std::string& folder, const std::string& suffix,
                                          const TWebDate& date) {
    std::vector<std::string> files;
    for (int hour = 0; hour < 24; ++hour) {
        TDateTimeFields t;
        t.Year = date.Year;
        t.Month = date.Month;
        t.Day = date.Day;
        t.Hour = hour;
        files.push_back(folder + HourlyRecordName(t, suffix));
    }
    return files;
}

std::vector<TTriggerFields> EventsBetween(const std::string& folder, const std::string& suffix,
                                          const TWebDate& first, const TWebDate& last) {
    std::set<std::string> dates;
    std::vector<std::pair<int, int>> months;
    const TDateTime from = EncodeDate(first.Year, first.Month, first.Day);
    const TDateTime to = EncodeDate(last.Year, last.Month, last.Day);
    // The half-day margin admits the last day even if d and to differ by a rounding error, and
    // because it is under one day it adds no extra day.
    for (TDateTime d = from; d <= to + 0.5; d += 1) {
        const TDateTimeFields f = DecodeDateTime(d);
        dates.insert(RecordDateText(f.Year, f.Month, f.Day));
        // Days come in order, so comparing with the previous month is enough to list each month
        // once.
        if (months.empty() || months.back() != std::pair{f.Year, f.Month})
            months.emplace_back(f.Year, f.Month);
    }
    std::vector<TTriggerFields> events;
    for (const auto& [year, month] : months) {
        TDateTimeFields t;
        t.Year = year;
        t.Month = month;
        t.Day = 1;
        // For each month the trigger file is read before the voltage-change file, and this sets
        // the order of the result.
        for (const char* ending : {",trigger.csv", ",volt_change.csv"})
            ReadEvents(folder + MonthlyRecordName(t, suffix, ending), dates, events);
    }
    return events;
}
