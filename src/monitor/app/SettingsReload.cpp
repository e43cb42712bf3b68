/*
 * Settings are reloaded in two reads. Request keeps the file's text and starts a one-shot timer;
 * when the timer fires, Finish reads the file again and hands both reads to SettingsReloadProblem.
 * A problem goes to Refuse and the running settings stay; otherwise the monitor applies the file.
 * A changed port name is reported while the open port stays in use.
 */
#include "SettingsReload.h"

#include "IniFunctions.h"
#include "MonitorAssembly.h"
#include "QtSerialPort.h"
#include "SettingsFileCheck.h"
#include "WriteLog.h"

#include <iostream>

TSettingsReload::TSettingsReload(TMonitorAssembly& monitor, const TQtSerialPort& port)
    : FMonitor(monitor), FPort(port) {
    // Calling start() on a running QTimer restarts it, so a second Request replaces the first read
    // and delays the second read.
    FSecondRead.setSingleShot(true);
    FSecondRead.setInterval(SecondReadMs);
    QObject::connect(&FSecondRead, &QTimer::timeout, [this] { Finish(); });
}

void TSettingsReload::Request() {
    FFirstRead = ReadSettingsFileText(GetIniFileName());
    FSecondRead.start();
}

void TSettingsReload::Finish() {
    const std::string problem =
        SettingsReloadProblem(FFirstRead, ReadSettingsFileText(GetIniFileName()));
    FFirstRead.reset();
    if (!problem.empty()) {
        Refuse(problem);
        return;
    }
    const std::string portBefore = FMonitor.Core().PortName();
    FMonitor.ApplySettings();
    WriteLogLine(FMonitor.Core().Settings().FLogFile, "Settings reloaded");
    std::cerr << "Settings reloaded" << std::endl;
    if (FMonitor.Core().PortName() != portBefore && FPort.IsOpen())
        std::cerr << "ondrix: \"Com port\" changed to " << FMonitor.Core().PortName()
                  << "; the open port " << FPort.PortName()
                  << " stays in use until the monitor is restarted." << std::endl;
}

void TSettingsReload::Refuse(const std::string& reason) {
    const std::string line = "The settings file " + GetIniFileName() +
                             " was not applied: " + reason + "; the running settings are kept.";
    WriteLogLine(FMonitor.Core().Settings().FLogFile, line);
    std::cerr << "ondrix: " << line << std::endl;
}
