/*
 * Builds a fixed-size tabbed dialog whose controls are found, by settings key, in FBindings; it
 * loads them from the settings file on first show and writes them back when Ok is pressed. Loading
 * reads the file once, sets cycles per sample before every other key, then refreshes the read-outs
 * and the MQTT enabled states. Each sample-count box drives a seconds read-out from the current
 * cycles per sample. The display-window preset combo and seconds box mirror each other, and
 * FUpdatingWindow stops either update from echoing back. Ok runs the general checks, then the MQTT
 * checks, writes every shown key in one call and asks the host to apply them.
 */
#include "settings.h"

#include "BrowseForFolderU.h"
#include "FlagGuard.h"
#include "FormatSettings.h"
#include "IniFunctions.h"
#include "MqttSettings.h"
#include "SettingsDialogRules.h"
#include "TextFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QShowEvent>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <exception>

namespace {

// The application's style with half the usual room beside each tab's caption.
class TCompactTabStyle : public QProxyStyle {
public:
    // Wraps a new instance of the named style, so every metric other than the tab padding stays as
    // the application's style gives it.
    explicit TCompactTabStyle(const QString& baseStyle)
        : QProxyStyle(QStyleFactory::create(baseStyle)) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // Only the horizontal room beside tab captions is halved; integer division rounds down, so
        // 9 pixels become 4.
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

// The combo's first item whose text equals text, or none.
void SelectExactItem(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(-1);
    // The match must be exact and case-sensitive; with no match findText gives -1 and the combo is
    // left with nothing selected.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Every key the dialog shows, in the order a confirmation writes them.
std::vector<const TSettingsKey*> DialogKeys() {
    std::vector<const TSettingsKey*> keys;
    // Hidden keys are skipped, so the dialog neither loads nor writes them.
    for (const TSettingsKey& key : SettingsKeys())
        if (key.Dialog != TDialogShow::Hidden)
            keys.push_back(&key);
    return keys;
}

} // namespace

// CustomizeWindowHint turns off the default decorations, so only the listed ones show: a title, a
// system menu and a close box, with no minimise or maximise.
TfrmSettings::TfrmSettings(TSettingsHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FHost(host) {
    setWindowTitle(QStringLiteral("Ondrix Settings"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    setFixedSize(490, 510);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(3, 5, 480, 466);
    // Every page is built before FitTabs, which measures the tab bar with all its captions
    // present.
    CreateGeneralPage();
    CreateDeltaPage();
    CreateOverUnderPage();
    CreateVTROCPage();
    CreateVoltagePage();
    CreateComnamesPage();
    CreateMqttPage();
    CreateWebPage();
    PageControl1->setCurrentWidget(TabGeneral);
    FitTabs();

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setGeometry(150, 478, 80, 25);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setGeometry(250, 478, 80, 25);
    // Connecting comes last because it needs the controls the pages and buttons create.
    ConnectHandlers();
}

void TfrmSettings::FitTabs() {
    // All seven tabs in view, without scroll arrows, even where the dialog's font is wider
    // than the design's: first half the room beside each caption, then a smaller font for
    // the tabs only, down to 6 points.
    QTabBar* bar = PageControl1->tabBar();
    // Re-evaluated after each change, so the loop below sees the effect of the smaller style and
    // font.
    auto tooWide = [&] { return bar->sizeHint().width() > PageControl1->width(); };
    if (tooWide()) {
        // Owned by the dialog, which deletes it after the tab bar that uses it.
        auto* compact = new TCompactTabStyle(QApplication::style()->name());
        compact->setParent(this);
        bar->setStyle(compact);
    }
    QFont font = bar->font();
    // From an 8-point font this tries 7, then 6, and stops at 6 even if the tabs are still too
    // wide.
    while (tooWide() && font.pointSize() > 6) {
        font.setPointSize(font.pointSize() - 1);
        bar->setFont(font);
    }
}

void TfrmSettings::ConnectHandlers() {
    connect(btnOk, &QPushButton::clicked, this, &TfrmSettings::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSettings::btnCancelClick);
    connect(btnBrowseForDataDir, &QPushButton::clicked, this,
            &TfrmSettings::btnBrowseForDataDirClick);
    connect(btnTriggerWav, &QPushButton::clicked, this, &TfrmSettings::btnTriggerWavClick);
    connect(editCyclesPerSample, &QLineEdit::textChanged, this,
            &TfrmSettings::editCyclesPerSampleChange);
    // Only a preset the user picks changes the seconds box.
    connect(cboDisplayWindow, &QComboBox::activated, this, &TfrmSettings::cboDisplayWindowChange);
    connect(editDisplayWindowSec, &QLineEdit::textChanged, this,
            &TfrmSettings::editDisplayWindowSecChange);
    connect(chkMqttEnabled, &QCheckBox::toggled, this, &TfrmSettings::chkMqttEnabledClick);
    // The TLS box shares this handler, which re-reads both checkboxes.
    connect(chkMqttUseTLS, &QCheckBox::toggled, this, &TfrmSettings::chkMqttEnabledClick);
    connect(btnMqttPasswordFile, &QPushButton::clicked, this,
            &TfrmSettings::btnMqttPasswordFileClick);
    connect(btnMqttCAFile, &QPushButton::clicked, this, &TfrmSettings::btnMqttCAFileClick);
    connect(editDeviceName, &QLineEdit::textChanged, this, &TfrmSettings::editDeviceNameChange);
    // Each sample-count box refreshes only its own read-out; a change of cycles per sample
    // refreshes all of them.
    const std::pair<QLineEdit*, QLabel*> readouts[] = {
        {editT1Samples, textT1Sec},     {editT2Samples, textT2Sec},
        {editT3Samples, textT3Sec},     {editSlopeTimeSamples, txtSlopeSeconds},
        {editDispTime, txtDispSeconds}, {editROCT1, textROCT1Sec},
        {editROCT2, textROCT2Sec}};
    for (const auto& [edit, readout] : readouts)
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit = edit, readout = readout] { ShowSamplesAsSeconds(edit, readout); });
}

void TfrmSettings::Bind(const TSettingField& field, QWidget* control) {
    // Keyed by the address SettingsKeyOf returns, so LoadKey and KeyText find the control through
    // the same key; binding a key again replaces its control.
    FBindings.insert(&SettingsKeyOf(field), control);
}

QWidget* TfrmSettings::BoundControl(const TSettingsKey& key) const {
    // Null for a key that was never bound.
    return FBindings.value(&key);
}

// --- loading -----------------------------------------------------------------------------

void TfrmSettings::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Loading once: the dialog's own message boxes must not reset what the user typed.
    if (!FActivated) {
        FActivated = true;
        FormActivate();
    }
}

void TfrmSettings::FillPortList() {
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.portName();
    // Names are sorted case-insensitively, so "COM10" comes before "com3".
    std::sort(ports.begin(), ports.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    const QString text = cboComPort->currentText();
    cboComPort->clear();
    cboComPort->addItems(ports);
    // The user's text is put back because clear() empties the edit text as well as the items.
    cboComPort->setEditText(text);
}

void TfrmSettings::LoadKey(const TSettingsKey& key, const TIniFile& ini) {
    // The default is computed even when the file holds the key, since value_or takes an evaluated
    // argument.
    const std::string stored = ini.Get(key.Section, key.Key).value_or(DialogKeyDefault(key, ini));
    const QString text = QString::fromStdString(stored);
    QWidget* control = BoundControl(key);
    // A checkbox key's control must be a QCheckBox; DialogChecked decides the state from the
    // stored text.
    if (DialogShowsCheckBox(key))
        static_cast<QCheckBox*>(control)->setChecked(DialogChecked(key, stored));
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(text); // need not be one of the items
    if (key.Dialog == TDialogShow::Seconds) {
        // The stored text itself picks the preset; the default 50 s is none of them.
        TFlagGuard updating(FUpdatingWindow);
        // For example, a stored "60" selects an item reading "60 s" if the combo has one; with the
        // guard held, the window handlers return at once.
        SelectExactItem(cboDisplayWindow, text + QStringLiteral(" s"));
    }
}

void TfrmSettings::FormActivate() {
    // Cleared so that the window handlers react to the text loaded into the seconds box.
    FUpdatingWindow = false;
    FillPortList();
    // The file is read once and every key is taken from this copy.
    const TIniFile ini = LoadIniFile(GetIniFileName());
    // Cycles per sample first: the read-outs that follow depend on it.
    const TSettingsKey& cycles = SettingsKeyOf(&TMonitorSettings::FIntCyclesPerSample);
    // Setting this box fires editCyclesPerSampleChange, so FIntCyclesPerSample holds the file's
    // value before any sample box refreshes its read-out.
    LoadKey(cycles, ini);
    for (const TSettingsKey* key : DialogKeys())
        if (key != &cycles)
            LoadKey(*key, ini);
    // The port name can be changed only while the recorder's port is closed.
    cboComPort->setEnabled(!FHost.PortIsOpen());
    // Called directly because setText and setChecked emit nothing when the value is unchanged,
    // which would leave the read-outs and enabled states as the constructor left them.
    editCyclesPerSampleChange();
    chkMqttEnabledClick();
}

// --- read-outs and the display window ----------------------------------------------------

void TfrmSettings::editCyclesPerSampleChange() {
    FIntCyclesPerSample = DialogCyclesPerSample(editCyclesPerSample->text().toStdString());
    ShowAllSampleReadouts();
}

void TfrmSettings::ShowAllSampleReadouts() {
    ShowSamplesAsSeconds(editT1Samples, textT1Sec);
    ShowSamplesAsSeconds(editT2Samples, textT2Sec);
    ShowSamplesAsSeconds(editT3Samples, textT3Sec);
    ShowSamplesAsSeconds(editSlopeTimeSamples, txtSlopeSeconds);
    ShowSamplesAsSeconds(editDispTime, txtDispSeconds);
    ShowSamplesAsSeconds(editROCT1, textROCT1Sec);
    ShowSamplesAsSeconds(editROCT2, textROCT2Sec);
}

void TfrmSettings::ShowSamplesAsSeconds(QLineEdit* Edit, QLabel* ReadOut) {
    // The pages are built one after the other; a read-out may not exist yet.
    if (!Edit || !ReadOut)
        return;
    // When SamplesAsSecondsText gives no text, the read-out keeps what it showed before.
    if (const auto text =
            SamplesAsSecondsText(Edit->text().toStdString(), FIntCyclesPerSample, UserFormat()))
        ReadOut->setText(QString::fromStdString(*text));
}

void TfrmSettings::cboDisplayWindowChange() {
    if (FUpdatingWindow)
        return;
    // Held while the seconds box is set, so its textChanged reaches editDisplayWindowSecChange and
    // returns there instead of reselecting the combo.
    TFlagGuard updating(FUpdatingWindow);
    editDisplayWindowSec->setText(
        QString::fromStdString(PresetSeconds(cboDisplayWindow->currentText().toStdString())));
}

void TfrmSettings::editDisplayWindowSecChange() {
    if (FUpdatingWindow)
        return;
    TFlagGuard updating(FUpdatingWindow);
    // Text that matches no preset leaves the combo with no selection.
    SelectExactItem(cboDisplayWindow, QString::fromStdString(DisplayWindowPresetText(
                                          editDisplayWindowSec->text().toStdString())));
}

// --- the MQTT page ------------------------------------------------------------------------

void TfrmSettings::chkMqttEnabledClick() {
    const bool enabled = chkMqttEnabled->isChecked();
    grpMqttBroker->setEnabled(enabled);
    grpMqttTopics->setEnabled(enabled);
    // The CA file boxes depend only on TLS here; while publishing is off, the disabled broker box
    // disables them anyway.
    const bool caFile = chkMqttUseTLS->isChecked(); // within the broker box, off with it
    btnMqttCAFile->setEnabled(caFile);
    editMqttCAFile->setEnabled(caFile);
}

void TfrmSettings::editDeviceNameChange() {
    const QString name = editDeviceName->text();
    auto prefixFor = [](const QString& deviceName) {
        return QString::fromStdString(DefaultTopicPrefix(deviceName.toStdString()));
    };
    // For example, after "A" becomes "AB", a prefix still equal to the default for "A" becomes the
    // default for "AB"; a prefix the user has edited is left alone.
    if (editMqttTopicPrefix->text() == prefixFor(FPrefixDeviceName))
        editMqttTopicPrefix->setText(prefixFor(name));
    FPrefixDeviceName = name;
}

// --- confirming --------------------------------------------------------------------------

void TfrmSettings::Warn(const QString& message) {
    QMessageBox::warning(this, windowTitle(), message, QMessageBox::Ok);
}

// Checkboxes give "1" or "0", the seconds key gives the checked display window whatever the box
// shows, combos give their current text and every other control is a line edit.
QString TfrmSettings::KeyText(const TSettingsKey& key, int32_t displaySeconds) const {
    QWidget* control = BoundControl(key);
    if (DialogShowsCheckBox(key))
        return static_cast<QCheckBox*>(control)->isChecked() ? QStringLiteral("1")
                                                             : QStringLiteral("0");
    if (key.Dialog == TDialogShow::Seconds)
        return QString::number(displaySeconds);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    return static_cast<QLineEdit*>(control)->text();
}

void TfrmSettings::btnOkClick() {
    const TDialogEntries entries{
        editDataDirectory->text().toStdString(), editT1Samples->text().toStdString(),
        editT2Samples->text().toStdString(),     editT3Samples->text().toStdString(),
        editShortAvg->text().toStdString(),      editDisplayWindowSec->text().toStdString()};
    // Only the first refusal is reported; check also gives back the data directory and display
    // seconds that the write below uses.
    const TDialogCheck check = CheckDialogEntries(entries, DirectoryExists);
    // The separator stays in the box whatever the later checks say.
    editDataDirectory->setText(QString::fromStdString(check.DataDirectory));
    if (!check.Message.empty()) {
        Warn(QString::fromStdString(check.Message));
        return;
    }
    // Checked only after the general entries pass.
    const std::string mqttRefusal = CheckMqttEntries(
        {chkMqttEnabled->isChecked(), editMqttHost->text().toStdString(),
         editMqttPort->text().toStdString(), editMqttTopicPrefix->text().toStdString(),
         editMqttReadingsEvery->text().toStdString(), editMqttKeepAlive->text().toStdString(),
         editMqttReadingsBatchSeconds->text().toStdString(),
         editMqttBackfillRate->text().toStdString()});
    if (!mqttRefusal.empty()) {
        PageControl1->setCurrentWidget(TabMqtt); // where the box to mend is
        Warn(QString::fromStdString(mqttRefusal));
        return;
    }
    // Every key's text is gathered before anything is written, so all of them go to the file in
    // one call.
    std::vector<TIniEntry> keys;
    for (const TSettingsKey* key : DialogKeys())
        keys.push_back(
            {key->Section, key->Key, KeyText(*key, check.DisplayWindowSeconds).toStdString()});
    try {
        WriteIniStrings(keys);
    } catch (const std::exception& e) {
        // Nothing is written then; the monitor keeps what it has.
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()),
                              QMessageBox::Ok);
        return;
    }
    // The host reloads from the file before the dialog closes.
    FHost.ApplySettings();
    accept();
}

void TfrmSettings::btnCancelClick() {
    // Closes with a rejected result and writes nothing.
    reject();
}

// --- pickers -----------------------------------------------------------------------------

void TfrmSettings::btnBrowseForDataDirClick() {
    const QString folder = BrowseForFolder(QStringLiteral("Locate data directory"),
                                           editDataDirectory->text(), true, this);
    // An empty result means the user cancelled, and the box keeps its text.
    if (!folder.isEmpty())
        editDataDirectory->setText(folder);
}

void TfrmSettings::btnTriggerWavClick() {
    // An installed program's own folder holds no sounds: the data directory is the user's.
    PickFileInto(editTriggerWavFile, QString(), QStringLiteral("WAV files (*.wav);;All files (*)"),
                 editDataDirectory->text());
}

void TfrmSettings::PickFileInto(QLineEdit* edit, const QString& title, const QString& filters,
                                const QString& fallbackFolder) {
    // PickerStartFolder tests candidate folders with this directory check.
    const QString folder = QString::fromStdString(PickerStartFolder(
        edit->text().toStdString(), fallbackFolder.toStdString(),
        [](const std::string& dir) { return QFileInfo(QString::fromStdString(dir)).isDir(); }));
    const QString fileName = QFileDialog::getOpenFileName(
        this, title, folder.isEmpty() ? QDir::homePath() : folder, filters);
    if (!fileName.isEmpty())
        edit->setText(fileName);
}

void TfrmSettings::btnMqttPasswordFileClick() {
    // No fallback folder is given, so the picker falls back to the user's home unless the box
    // names a file in an existing folder.
    PickFileInto(editMqttPasswordFile, QStringLiteral("MQTT password file"),
                 QStringLiteral("All files (*)"));
}

void TfrmSettings::btnMqttCAFileClick() {
    PickFileInto(editMqttCAFile, QStringLiteral("CA certificate file"),
                 QStringLiteral("Certificates (*.crt *.pem);;All files (*)"));
}
