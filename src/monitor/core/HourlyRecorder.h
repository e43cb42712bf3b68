#pragma once
// The hourly data files: one CSV file per hour named after the IEEE C37.232 convention
// (date, hour, time code, location, device, company), one line per accepted reading.
// Lines are always written with '.' and ':' so that a decimal comma of the user's locale
// cannot break the comma-separated fields.
#include "DateTime.h"

#include <string>

class THourlyRecorder {
public:
    // dataDirectory + "yymmdd,hh00,0,Location,Device Name,Company.csv" for time t; the
    // three names are read from section "Comnames" of the settings file on every call.
    static std::string HourlyFileName(const std::string& dataDirectory, TDateTime t);

    // "hh:nn:ss.zzz,f[,v],D,R": the voltage field only when v > 0.
    static std::string FormatDataLine(TDateTime t, float f, float v, float D, float R);

    // The next reading works the file name out afresh, whatever its hour.
    void StartRun() { FPrevHour.clear(); }

    // When the hour of t differs from the hour of the current file, the file for t
    // becomes current. Returns true when it did.
    bool RollOver(TDateTime t, const std::string& dataDirectory);

    const std::string& CurrentFilename() const { return FCurrentFilename; }
    const std::string& PrevHour() const { return FPrevHour; }

private:
    std::string FCurrentFilename;
    std::string FPrevHour; // "00".."23" of FCurrentFilename; empty at the start of a run
};
