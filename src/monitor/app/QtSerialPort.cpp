#include "QtSerialPort.h"

#include <QByteArray>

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
    } else {
        FLastError = FPort.errorString().toStdString();
        FPort.clearError();
    }
    FConfiguring = false;
    FFramer.Clear();
    return opened;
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
    FFramer.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                 [this](const std::string& packet) { DeliverPacket(packet); });
}

void TQtSerialPort::OnErrorOccurred(QSerialPort::SerialPortError error) {
    if (FConfiguring || error == QSerialPort::NoError || error == QSerialPort::TimeoutError ||
        error == QSerialPort::UnsupportedOperationError)
        return;
    if (!FPort.isOpen())
        return;
    FLastError = FPort.errorString().toStdString();
    ++FErrorCloses;
    FPort.clearError();
    Close();
    DeliverClosedOnError(FLastError);
}
