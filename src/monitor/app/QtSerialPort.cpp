#include "QtSerialPort.h"

#include "Clock.h"
#include "SerialLatency.h"

#include <QByteArray>

#include <optional>
#include <utility>

namespace {

// What went wrong with a port that was open, from the port's own error code. Its error
// string is no use here: for a read that ends because the far side went away, QSerialPort
// words whatever errno an unrelated call left behind ("No space left on device").
std::string OpenPortErrorText(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::ResourceError:
        return "the device is no longer available (unplugged, or its far end closed)";
    case QSerialPort::ReadError:
        return "reading from the device failed (unplugged, or its far end closed)";
    case QSerialPort::WriteError:
        return "writing to the device failed";
    case QSerialPort::PermissionError:
        return "the device may no longer be used (permission error)";
    case QSerialPort::DeviceNotFoundError:
        return "the device no longer exists";
    default:
        return "serial port error " + std::to_string(static_cast<int>(error));
    }
}

} // namespace

TQtSerialPort::TQtSerialPort(QObject* parent) : QObject(parent) {
    connect(&FPort, &QSerialPort::readyRead, this, &TQtSerialPort::OnReadyRead);
    connect(&FPort, &QSerialPort::errorOccurred, this, &TQtSerialPort::OnErrorOccurred);
}

TQtSerialPort::TQtSerialPort(std::function<void(const std::string&)> onPacket, QObject* parent)
    : TQtSerialPort(parent) {
    SetPacketSink(std::move(onPacket));
}

void TQtSerialPort::SetPortName(const std::string& name) {
    // QSerialPort opens a full path (/dev/pts/3, a symbolic link) as it stands and looks
    // a bare name such as ttyUSB0 up below /dev.
    FPort.setPortName(QString::fromStdString(name));
    FDeviceName = name;
}

bool TQtSerialPort::Open() {
    if (FPort.isOpen())
        return true;
    FLastError.clear();
    FConfiguring = true;
    const bool opened = FPort.open(QIODevice::ReadWrite);
    if (opened) {
        FPort.setBaudRate(QSerialPort::Baud9600);
        FPort.setDataBits(QSerialPort::Data8);
        FPort.setParity(QSerialPort::NoParity);
        FPort.setStopBits(QSerialPort::OneStop);
        FPort.setFlowControl(QSerialPort::NoFlowControl);
        // Lines the device does not have (a pseudo-terminal has no modem lines) fail here;
        // that does not make the port unusable.
        FPort.setRequestToSend(false);
        FPort.setDataTerminalReady(false);
        FPort.clearError();
        TuneLatency();
    } else {
        FLastError = FPort.errorString().toStdString();
        FPort.clearError();
    }
    FConfiguring = false;
    FFramer.Clear();
    return opened;
}

void TQtSerialPort::TuneLatency() {
    RequestLowLatency(static_cast<int>(FPort.handle()));
    // A bare name such as ttyUSB0 lives below /dev, as QSerialPort looks it up.
    const std::string device = FDeviceName.rfind('/', 0) == 0 ? FDeviceName : "/dev/" + FDeviceName;
    const std::optional<int> timerMs = UsbLatencyTimerMs(device);
    if (!timerMs)
        return;
    // Once per adapter and value, not at every reopening of the link.
    std::string note = LatencyTimerNote(device, SerialTtyName(device), *timerMs);
    if (note != FLastLatencyNote) {
        FLastLatencyNote = note;
        FOpenNotes.push_back(std::move(note));
    }
}

std::vector<std::string> TQtSerialPort::TakeOpenNotes() {
    return std::exchange(FOpenNotes, {});
}

void TQtSerialPort::Close() {
    if (FPort.isOpen())
        FPort.close();
    FFramer.Clear();
}

bool TQtSerialPort::IsOpen() const {
    return FPort.isOpen();
}

void TQtSerialPort::ClearBuffers() {
    if (!FPort.isOpen())
        return;
    FPort.clear(QSerialPort::AllDirections);
    FPort.readAll();
    FFramer.Clear();
}

void TQtSerialPort::OnReadyRead() {
    const QByteArray bytes = FPort.readAll();
    // Packets this read completes waited from here until they were stamped.
    SetPacketReadUs(Clock().MonotonicUs());
    FFramer.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                 [this](const std::string& packet) { DeliverPacket(packet); });
}

void TQtSerialPort::OnErrorOccurred(QSerialPort::SerialPortError error) {
    if (FConfiguring || error == QSerialPort::NoError || error == QSerialPort::TimeoutError ||
        error == QSerialPort::UnsupportedOperationError)
        return;
    if (!FPort.isOpen())
        return;
    FLastError = OpenPortErrorText(error);
    ++FErrorCloses;
    FPort.clearError();
    Close();
    DeliverClosedOnError(FLastError);
}
