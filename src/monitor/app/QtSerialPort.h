#pragma once
// The recorder's serial port on QSerialPort: 9600 baud, 8 data bits, no parity, 1 stop
// bit, no flow control, RTS and DTR held off. Bytes go through the packet framer and every
// packet reaches ProcessPacket whole and in arrival order, on the GUI thread.
//
// When the far side goes away (a pseudo-terminal's owner ends, a USB adapter is pulled),
// QSerialPort reports errors in a tight loop; the port is closed at the first one, and
// the link supervision is told, so that it reopens the port as soon as the device is back.
#include "Framer.h"
#include "MonitorPorts.h"

#include <QObject>
#include <QSerialPort>

#include <functional>
#include <string>
#include <vector>

class TQtSerialPort : public QObject, public TSerialPort {
    Q_OBJECT
public:
    // Packets go to the packet sink (the monitor assembly sets it).
    explicit TQtSerialPort(QObject* parent = nullptr);
    // Every packet goes to onPacket (tests, tools).
    explicit TQtSerialPort(std::function<void(const std::string&)> onPacket,
                           QObject* parent = nullptr);

    void SetPortName(const std::string& name) override;
    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    void ClearBuffers() override;

    // Why the last Open failed or why the port was closed, for messages.
    std::string LastError() const override { return FLastError; }
    // The adapter's latency timer, when opening found it changed since the last note.
    std::vector<std::string> TakeOpenNotes() override;
    std::string PortName() const { return FPort.portName().toStdString(); }
    // How often the port was closed because of an error.
    int ErrorCloses() const { return FErrorCloses; }

private:
    void OnReadyRead();
    void OnErrorOccurred(QSerialPort::SerialPortError error);

    QSerialPort FPort;
    TPacketFramer FFramer;
    // Asks for low latency and looks up the adapter's latency timer: neither stops the port.
    void TuneLatency();

    std::string FDeviceName; // as given to SetPortName
    std::string FLastError;
    std::vector<std::string> FOpenNotes;
    std::string FLastLatencyNote;
    bool FConfiguring = false;
    int FErrorCloses = 0;
};
