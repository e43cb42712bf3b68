#pragma once
// The settings dialog: seven pages that edit every key of the settings file except "Plot
// Every" and the window bounds. It keeps nothing of its own: each opening fills the
// controls from the file, and "&Ok" checks four rules (and the MQTT page's, while
// publishing is enabled), writes every key and has the running monitor apply them.
// Cancel, Esc and the close box write nothing.
#include "SettingsKeys.h"

#include <QDialog>
#include <QHash>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// What the dialog needs of the running monitor.
class TSettingsHost {
public:
    virtual ~TSettingsHost() = default;
    // The recorder's port is open: its name cannot be changed then.
    virtual bool PortIsOpen() const = 0;
    // Reload every setting from the file (after the dialog has written them).
    virtual void ApplySettings() = 0;
};

class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSettings(TSettingsHost& host, QWidget* parent = nullptr);

    // --- handlers ----------------------------------------------------------------------
    // Fills every control from the settings file; runs once, when the dialog first shows.
    void FormActivate();
    // The four checks and the MQTT page's, then every key written, then the monitor
    // applies them and the dialog closes. A refusal or a failed write leaves the dialog
    // open (an MQTT refusal on the MQTT page).
    void btnOkClick();
    void btnCancelClick();
    void btnBrowseForDataDirClick();
    void btnTriggerWavClick();
    void editCyclesPerSampleChange();
    void cboDisplayWindowChange();
    void editDisplayWindowSecChange();
    // The MQTT page's boxes can be edited only while publishing is enabled, the CA file
    // only with TLS too.
    void chkMqttEnabledClick();
    void btnMqttPasswordFileClick();
    void btnMqttCAFileClick();
    // A topic prefix still at the default for the old device name follows the new one.
    void editDeviceNameChange();

    double SecondsPerSample() const { return FIntCyclesPerSample / 60.0; }
    void ShowSamplesAsSeconds(QLineEdit* Edit, QLabel* ReadOut);

    // --- components, named as in the dialog's design ----------------------------------
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabGeneral = nullptr;
    QWidget* TabDelta = nullptr;
    QWidget* TabOverUnder = nullptr;
    QWidget* TabVTROC = nullptr;
    QWidget* TabVoltage = nullptr;
    QWidget* TabComnames = nullptr;
    QWidget* TabMqtt = nullptr;
    QWidget* TabWeb = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    // General
    QLineEdit* editCalibrationCounts = nullptr;
    QComboBox* cboComPort = nullptr;
    QLineEdit* editBaseFreq = nullptr;
    QLineEdit* editScale = nullptr;
    QLineEdit* editShortAvg = nullptr;
    QLineEdit* editCyclesPerSample = nullptr;
    QLineEdit* editVoltKFactor = nullptr;
    QComboBox* cboDisplayWindow = nullptr;
    QLineEdit* editDisplayWindowSec = nullptr;
    QCheckBox* chkAutoScale = nullptr;
    QCheckBox* chkDontRecord = nullptr;
    QCheckBox* chkUTC = nullptr;
    QCheckBox* chkGoOnline = nullptr;
    QCheckBox* chkPlayTriggerSound = nullptr;
    QCheckBox* chkTriggerCompletedSound = nullptr;
    QCheckBox* chkRememberWindowPosition = nullptr;
    QPushButton* btnBrowseForDataDir = nullptr;
    QLineEdit* editDataDirectory = nullptr;
    QPushButton* btnTriggerWav = nullptr;
    QLineEdit* editTriggerWavFile = nullptr;

    // Delta Trigger
    QLineEdit* editTriggerThreshold = nullptr;
    QLineEdit* editDeltaMinSlope = nullptr;
    QLineEdit* editT1Samples = nullptr;
    QLineEdit* editT2Samples = nullptr;
    QLineEdit* editT3Samples = nullptr;
    QLineEdit* editHysteresis = nullptr;
    QLineEdit* editDeltaDelay = nullptr;
    QLabel* textT1Sec = nullptr;
    QLabel* textT2Sec = nullptr;
    QLabel* textT3Sec = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;

    // Over/Under Freq
    QLineEdit* editOverTriggerHz = nullptr;
    QLineEdit* editUnderTriggerHz = nullptr;
    QLineEdit* editOUTriggerDelay = nullptr;
    QLineEdit* editOUTriggerHysteresis = nullptr;

    // VT ROC Trigger
    QLineEdit* editSlope = nullptr;
    QLineEdit* editdfdtmindelta = nullptr;
    QLineEdit* editSlopeTimeSamples = nullptr;
    QLineEdit* editDispTime = nullptr;
    QLineEdit* editdfdtHysteresis = nullptr;
    QLabel* txtSlopeSeconds = nullptr;
    QLabel* txtDispSeconds = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* editROCT1 = nullptr;
    QLineEdit* editROCT2 = nullptr;
    QLabel* textROCT1Sec = nullptr;
    QLabel* textROCT2Sec = nullptr;
    QPlainTextEdit* Memo3 = nullptr;

    // Voltage Triggers
    QGroupBox* grpVoltOU = nullptr;
    QLineEdit* editVoltOverHz = nullptr;
    QLineEdit* editVoltUnderHz = nullptr;
    QLineEdit* editVoltDelay = nullptr;
    QLineEdit* editVoltHyst = nullptr;
    QGroupBox* grpVoltDelta = nullptr;
    QLineEdit* editVoltDeltaThreshold = nullptr;
    QLineEdit* editVoltDeltaT1 = nullptr;
    QLineEdit* editVoltDeltaT2 = nullptr;
    QLineEdit* editVoltDeltaT3 = nullptr;
    QLineEdit* editVoltDeltaHysteresis = nullptr;
    QLineEdit* editVoltDeltaDelay = nullptr;
    QGroupBox* grpVoltStep = nullptr;
    QLineEdit* editVoltStepThreshold = nullptr;
    QLineEdit* editVoltStepHysteresis = nullptr;
    QLineEdit* editVoltStepDelay = nullptr;
    QGroupBox* grpVoltDisplay = nullptr;
    QCheckBox* chkShowVoltage = nullptr;
    QLineEdit* editVoltMinSpan = nullptr;

    // COMNAMES
    QLineEdit* editDeviceName = nullptr;
    QLineEdit* editLocation = nullptr;
    QLineEdit* editCompany = nullptr;

    // MQTT
    QCheckBox* chkMqttEnabled = nullptr;
    QGroupBox* grpMqttBroker = nullptr;
    QLineEdit* editMqttHost = nullptr;
    QLineEdit* editMqttPort = nullptr;
    QLineEdit* editMqttClientId = nullptr;
    QLineEdit* editMqttUsername = nullptr;
    QPushButton* btnMqttPasswordFile = nullptr;
    QLineEdit* editMqttPasswordFile = nullptr;
    QCheckBox* chkMqttUseTLS = nullptr;
    QPushButton* btnMqttCAFile = nullptr;
    QLineEdit* editMqttCAFile = nullptr;
    QLineEdit* editMqttKeepAlive = nullptr;
    QGroupBox* grpMqttTopics = nullptr;
    QLineEdit* editMqttTopicPrefix = nullptr;
    QLineEdit* editMqttReadingsEvery = nullptr;
    QCheckBox* chkMqttHomeAssistant = nullptr;
    QLineEdit* editMqttReadingsBatchSeconds = nullptr;
    QLineEdit* editMqttBackfillRate = nullptr;
    // Web
    QCheckBox* chkWebEnabled = nullptr;
    QLineEdit* editWebListenAddress = nullptr;
    QLineEdit* editWebPort = nullptr;
    QLineEdit* editWebTokenFile = nullptr;
    QLineEdit* editWebMaxClients = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One page each (SettingsPages.cpp), controls in Tab order.
    void CreateGeneralPage();
    void CreateDeltaPage();
    void CreateOverUnderPage();
    void CreateVTROCPage();
    void CreateVoltagePage();
    void CreateComnamesPage();
    void CreateMqttPage();
    void CreateWebPage();
    void FitTabs();
    void ConnectHandlers();
    // The control that shows the key of the settings file that fills field.
    void Bind(const TSettingField& field, QWidget* control);
    QWidget* BoundControl(const TSettingsKey& key) const;
    void LoadKey(const TSettingsKey& key, const TIniFile& ini);
    // The text a key is written as; displaySeconds is the checked display window.
    QString KeyText(const TSettingsKey& key, int32_t displaySeconds) const;
    void FillPortList();
    void ShowAllSampleReadouts();
    void Warn(const QString& message);
    // A file picker for a box: opens in the folder of the file the box names, else in
    // fallbackFolder, else in the user's home; a file chosen replaces the box's text.
    void PickFileInto(QLineEdit* edit, const QString& title, const QString& filters,
                      const QString& fallbackFolder = QString());

    TSettingsHost& FHost;
    QHash<const TSettingsKey*, QWidget*> FBindings;
    int32_t FIntCyclesPerSample = 10;
    bool FUpdatingWindow = false;
    bool FActivated = false;
    QString FPrefixDeviceName; // the device name the prefix box's default was made from
};
