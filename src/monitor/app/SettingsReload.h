#pragma once
// SIGHUP (systemctl reload) for the headless monitor: the settings file is read, read again
// SecondReadMs later, and applied as after the window's settings dialog only when both reads
// agree and make a usable settings file. Otherwise the running settings are kept and one
// line in the log and on stderr says why. Packets go on being handled in between.
#include <QTimer>

#include <optional>
#include <string>

class TMonitorAssembly;
class TQtSerialPort;

class TSettingsReload {
public:
    static constexpr int SecondReadMs = 200;

    TSettingsReload(TMonitorAssembly& monitor, const TQtSerialPort& port);

    // A reload asked for while one waits starts that one afresh.
    void Request();

private:
    void Finish();
    void Refuse(const std::string& reason);

    TMonitorAssembly& FMonitor;
    const TQtSerialPort& FPort;
    QTimer FSecondRead;
    std::optional<std::string> FFirstRead;
};
