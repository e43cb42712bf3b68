#include "HourlyRecorder.h"

#include "ComNames.h"
#include "DateTimeFormat.h"
#include "FixedDecimal.h"
#include "FormatSettings.h"
#include "NumberFormat.h"
#include "RecordFileNames.h"
#include "TextFile.h"
#include "WriteLog.h"

std::string THourlyRecorder::HourlyFileName(const std::string& dataDirectory, TDateTime t) {
    return dataDirectory +
           HourlyRecordName(DecodeDateTime(t), TComNames::ReadSettingsFile().RecordNameSuffix());
}

std::string THourlyRecorder::FormatDataLine(TDateTime t, float f, float v, float D, float R) {
    // Made for every reading, so without picture parsing: the same text as
    // FormatDateTime("hh:nn:ss.zzz") and FormatFloat("#.000", "0.0", "0.000", "0.0000").
    const TDateTimeFields time = DecodeDateTime(t);
    std::string line;
    line.reserve(48);
    const int parts[] = {time.Hour, time.Minute, time.Second};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            line += ':';
        line += static_cast<char>('0' + parts[i] / 10);
        line += static_cast<char>('0' + parts[i] % 10);
    }
    line += '.';
    line += static_cast<char>('0' + time.Millisecond / 100);
    line += static_cast<char>('0' + time.Millisecond / 10 % 10);
    line += static_cast<char>('0' + time.Millisecond % 10);
    line += ',';
    AppendFixed(line, f, 3, false);
    if (v > 0) {
        line += ',';
        AppendFixed(line, v, 1, true);
    }
    line += ',';
    AppendFixed(line, D, 3, true);
    line += ',';
    AppendFixed(line, R, 4, true);
    return line;
}

bool THourlyRecorder::RollOver(TDateTime t, const std::string& dataDirectory) {
    // Looked at for every reading: the two digits straight from the decoded time, as
    // FormatDateTime("hh") writes them, without reading a picture.
    const int hourOfDay = DecodeDateTime(t).Hour;
    const std::string hour{static_cast<char>('0' + hourOfDay / 10),
                           static_cast<char>('0' + hourOfDay % 10)};
    if (hour == FPrevHour)
        return false;
    // The name comes from the reading's own time, so a reading taken just before the hour
    // never lands in the next hour's file (or, at midnight, the next day's).
    FCurrentFilename = HourlyFileName(dataDirectory, t);
    FPrevHour = hour;
    return true;
}
