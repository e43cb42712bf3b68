#include "HourlyRecorder.h"

#include "ComNames.h"
#include "DateTimeFormat.h"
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
    const TFormatSettings& fs = MachineFormat();
    std::string line = FormatDateTime("hh:nn:ss.zzz", t, fs);
    line += ',';
    line += FormatFloat("#.000", f, fs);
    if (v > 0) {
        line += ',';
        line += FormatFloat("0.0", v, fs);
    }
    line += ',';
    line += FormatFloat("0.000", D, fs);
    line += ',';
    line += FormatFloat("0.0000", R, fs);
    return line;
}

bool THourlyRecorder::RollOver(TDateTime t, const std::string& dataDirectory) {
    const std::string hour = FormatDateTime("hh", t, MachineFormat());
    if (hour == FPrevHour)
        return false;
    // The name comes from the reading's own time, so a reading taken just before the hour
    // never lands in the next hour's file (or, at midnight, the next day's).
    FCurrentFilename = HourlyFileName(dataDirectory, t);
    FPrevHour = hour;
    return true;
}
