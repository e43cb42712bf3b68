#include "HourlyRecorder.h"

#include "DateTimeFormat.h"
#include "FormatSettings.h"
#include "IniFunctions.h"
#include "NumberFormat.h"
#include "TextFile.h"
#include "WriteLog.h"

std::string THourlyRecorder::HourlyFileName(const std::string& dataDirectory, TDateTime t) {
    const std::string device = ReadIniString("Comnames", "Device Name", "Ondrix #1");
    const std::string location = ReadIniString("Comnames", "Location", "Vavuvava");
    const std::string company = ReadIniString("Comnames", "Company", "ACME");
    const TFormatSettings& fs = MachineFormat();
    return dataDirectory + FormatDateTime("yymmdd", t, fs) + "," + FormatDateTime("hh", t, fs) +
           "00,0," + location + "," + device + "," + company + ".csv";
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

void THourlyRecorder::Append(const std::string& line, const std::string& logFile) const {
    try {
        AppendLine(FCurrentFilename, line, /*withBom*/ true);
    } catch (const std::exception& e) {
        WriteLogLine(logFile, std::string("File write error: ") + e.what());
    }
}
