// The seven pages of the settings dialog, each control at its design place and in Tab order.
// Labels are sized to their text, so a wider font than the design's still shows them whole.
#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <initializer_list>

namespace {

// Pixels between a label and its control, on either side. For example, a control at x 135 with a
// label 100 wide puts the label at x 135 - 4 - 100 = 31.
constexpr int LabelGap = 4;

// Every edit is 21 high, as are the combo boxes and read-outs. That keeps CentredTop giving the
// same label top for all controls on one row.
QLineEdit* MakeEdit(QWidget* parent, int left, int top, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(left, top, width, 21);
    return edit;
}

// The label is sized to its text in the present font. LabelLeftOf and LabelAbove need that size
// before they place it, because they read its width and height.
QLabel* MakeLabel(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (buddy)
        label->setBuddy(buddy); // the "&" letter moves the focus to the control
    label->adjustSize();
    return label;
}

// Centres the label on the control, with integer division rounding down. For example, a control at
// y 24 and 21 high with a label 16 high gives 24 + 5 / 2 = 26.
int CentredTop(const QWidget* control, const QLabel* label) {
    return control->y() + (control->height() - label->height()) / 2;
}

// Right-aligned, ending just before the control, on the control's line.
QLabel* LabelLeftOf(QWidget* control, const char* text) {
    // The control must already have its parent and geometry, because the label is put in the same
    // parent and placed from the control's x, y and height.
    QLabel* label = MakeLabel(control->parentWidget(), text, control);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->move(control->x() - LabelGap - label->width(), CentredTop(control, label));
    return label;
}

// Has no buddy because the text is a unit or hint after the control. None of the texts passed here
// carry an '&'.
QLabel* LabelRightOf(QWidget* control, const char* text) {
    QLabel* label = MakeLabel(control->parentWidget(), text, nullptr);
    label->move(control->x() + control->width() + LabelGap, CentredTop(control, label));
    return label;
}

// The label starts at the control's left edge, one pixel above it. For example, a control at y 38
// with a label 16 high puts the label at y 21.
QLabel* LabelAbove(QWidget* control, const char* text) {
    QLabel* label = MakeLabel(control->parentWidget(), text, control);
    label->move(control->x(), control->y() - label->height() - 1);
    return label;
}

// An edit with its label at its left.
QLineEdit* LabelledEdit(QWidget* parent, const char* label, int left, int top, int width) {
    // The edit is made before its label. Qt's default Tab order follows the order widgets are
    // built, and labels take no focus, so only the order of the edits matters.
    QLineEdit* edit = MakeEdit(parent, left, top, width);
    LabelLeftOf(edit, label);
    return edit;
}

// A read-out: static text in a sunken box, followed by its unit.
QLabel* MakeReadout(QWidget* parent, int left, int top, int width) {
    // A QLabel takes no focus, so a read-out is never a Tab stop. It is 21 high like the edits it
    // stands beside, and its unit is always "Seconds".
    auto* readout = new QLabel(parent);
    readout->setGeometry(left, top, width, 21);
    readout->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    readout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LabelRightOf(readout, "Seconds");
    return readout;
}

// The width and height given are the design's minimums; the check box's size hint wins where its
// text needs more. For example, a design width of 200 and a hint of 230 gives 230.
QCheckBox* MakeCheck(QWidget* parent, const char* text, int left, int top, int width, int height) {
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    check->setGeometry(left, top, std::max(width, check->sizeHint().width()),
                       std::max(height, check->sizeHint().height()));
    return check;
}

// Read-only, skipped by Tab, on the window colour rather than the editing colour.
QPlainTextEdit* MakeMemo(QWidget* parent, const QRect& bounds,
                         std::initializer_list<const char*> lines) {
    // NoFocus keeps the memo out of the Tab chain. Base takes the Window colour and Text takes
    // WindowText, so the text keeps the window's contrast on the new background.
    auto* memo = new QPlainTextEdit(parent);
    memo->setGeometry(bounds);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    memo->setPalette(palette);
    // Each line becomes one paragraph, and an empty string gives a blank line between them.
    QStringList text;
    for (const char* line : lines)
        text << QString::fromUtf8(line);
    memo->setPlainText(text.join(QLatin1Char('\n')));
    return memo;
}

// The page is built without a parent and the tab widget adopts it. Tabs appear in the order this
// is called, so the order of the Create*Page calls sets the order of the tabs.
QWidget* AddPage(QTabWidget* pages, const char* caption) {
    auto* page = new QWidget;
    pages->addTab(page, QString::fromUtf8(caption));
    return page;
}

} // namespace

// The edits form a column at x 135 whose labels end 4 pixels to the left. Rows are 28 apart,
// except where the combo boxes sit, and the check boxes take a second column at x 240.
void TfrmSettings::CreateGeneralPage() {
    QWidget* p = TabGeneral = AddPage(PageControl1, "General");
    editCalibrationCounts = LabelledEdit(p, "Counts @ &60 Hz:", 135, 24, 70);
    cboComPort = new QComboBox(p);
    cboComPort->setEditable(true); // a pseudo-terminal or any device path can be typed
    cboComPort->setInsertPolicy(QComboBox::NoInsert);
    cboComPort->addItems({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"});
    // NoInsert keeps typed text out of the list, but the edit text still shows COM1 until a bound
    // value or the user replaces it.
    cboComPort->setEditText(QStringLiteral("COM1"));
    cboComPort->setGeometry(135, 52, 100, 21); // room for a device path such as ttyUSB0
    LabelLeftOf(cboComPort, "Com &Port:");
    editBaseFreq = LabelledEdit(p, "&Base Frequency:", 135, 82, 70);
    editScale = LabelledEdit(p, "Graph scale (mHz):", 135, 110, 70);
    editShortAvg = LabelledEdit(p, "Samples for median:", 135, 138, 70);
    editCyclesPerSample = LabelledEdit(p, "Cycles per sample:", 135, 166, 70);
    editVoltKFactor = LabelledEdit(p, "Voltage K factor:", 135, 194, 70);
    cboDisplayWindow = new QComboBox(p);
    cboDisplayWindow->addItems({"30 s", "60 s", "120 s", "300 s", "600 s"});
    // Index -1 leaves the combo box showing no choice. Only the seconds edit beside it is bound to
    // a setting.
    cboDisplayWindow->setCurrentIndex(-1);
    cboDisplayWindow->setGeometry(135, 225, 90, 21);
    LabelLeftOf(cboDisplayWindow, "Display window:");
    // 232 is 7 pixels right of the combo box's right edge (135 + 90 = 225), and the "seconds"
    // label falls at 232 + 90 + 4 = 326.
    editDisplayWindowSec = MakeEdit(p, 232, 225, 90);
    LabelRightOf(editDisplayWindowSec, "seconds");

    chkAutoScale = MakeCheck(p, "Graph auto scale", 240, 24, 200, 17);
    chkDontRecord = MakeCheck(p, "Don't record (display only)", 240, 48, 200, 17);
    chkUTC = MakeCheck(p, "UTC time (local if not checked)", 240, 72, 210, 21);
    chkGoOnline = MakeCheck(p, "Go online at startup", 240, 96, 180, 16);
    chkPlayTriggerSound = MakeCheck(p, "Play trigger sound on activate", 240, 120, 210, 21);
    chkTriggerCompletedSound =
        MakeCheck(p, "Play sound after trigger completes", 240, 144, 210, 21);
    chkRememberWindowPosition =
        MakeCheck(p, "Remember window position and size", 240, 168, 220, 21);

    // Each button sits just above the wide edit it belongs to: the button spans 256 to 279 and the
    // edit starts at 280. Only the edits are bound.
    btnBrowseForDataDir = new QPushButton(QStringLiteral("Data &Directory..."), p);
    btnBrowseForDataDir->setGeometry(20, 256, 130, 23);
    editDataDirectory = MakeEdit(p, 20, 280, 430);
    btnTriggerWav = new QPushButton(QStringLiteral("Trigger &Wav file..."), p);
    btnTriggerWav->setGeometry(20, 312, 130, 23);
    editTriggerWavFile = MakeEdit(p, 20, 336, 430);

    // Fields of the monitor settings and the shell settings are bound side by side. Each member
    // pointer names the type that holds the field.
    Bind(&TMonitorSettings::FCalibrationCounts, editCalibrationCounts);
    Bind(&TShellSettings::FComPort, cboComPort);
    Bind(&TMonitorSettings::FDataDirectory, editDataDirectory);
    Bind(&TMonitorSettings::FBaseFreq, editBaseFreq);
    Bind(&TMonitorSettings::FShortAvgCount, editShortAvg);
    Bind(&TShellSettings::FGraphScale, editScale);
    Bind(&TMonitorSettings::FIntCyclesPerSample, editCyclesPerSample);
    Bind(&TMonitorSettings::FVoltageKFactor, editVoltKFactor);
    Bind(&TMonitorSettings::FTriggerWavFile, editTriggerWavFile);
    Bind(&TMonitorSettings::FDisplayWindowSeconds, editDisplayWindowSec);
    Bind(&TShellSettings::FGraphAutoScale, chkAutoScale);
    Bind(&TMonitorSettings::FRecordingOff, chkDontRecord);
    Bind(&TMonitorSettings::FUseUTC, chkUTC);
    Bind(&TShellSettings::FGoOnlineAtStartup, chkGoOnline);
    Bind(&TMonitorSettings::FPlayTriggerSound, chkPlayTriggerSound);
    Bind(&TMonitorSettings::FTriggerCompletedSound, chkTriggerCompletedSound);
    Bind(&TShellSettings::FRememberWindowPosition, chkRememberWindowPosition);
}

void TfrmSettings::CreateDeltaPage() {
    QWidget* p = TabDelta = AddPage(PageControl1, "Delta Trigger");
    // The threshold edit ends at 137 + 70 = 207, so the minimum-slope edit at 210 leaves 3 pixels.
    // Its label falls at 210 + 55 + 4 = 269.
    editTriggerThreshold = LabelledEdit(p, "Delta &trigger setting:", 137, 11, 70);
    editDeltaMinSlope = MakeEdit(p, 210, 11, 55);
    LabelRightOf(editDeltaMinSlope, "Minimum slope");
    // The samples edits are 27 pixels apart. The read-outs below reuse the same tops, so each
    // shows its seconds beside its own edit.
    editT1Samples = LabelledEdit(p, "T&1 (post) Samples:", 137, 38, 70);
    editT2Samples = LabelledEdit(p, "T&2 (pre) Samples:", 137, 65, 70);
    editT3Samples = LabelledEdit(p, "Dead &band Samples:", 137, 92, 70);
    // A column of its own right of the minimum slope's label, as in the design.
    editHysteresis = MakeEdit(p, 370, 38, 70);
    // The '&' in "Hysteresis" lets Alt with that letter move focus to the edit below the label.
    LabelAbove(editHysteresis, "&Hysteresis:");
    editDeltaDelay = MakeEdit(p, 370, 84, 70);
    LabelAbove(editDeltaDelay, "Dela&y (ms):");
    // The read-outs are made after the hysteresis and delay edits, but as labels they take no
    // focus, so Tab still goes from the delay edit to nothing on this page.
    textT1Sec = MakeReadout(p, 213, 38, 50);
    textT2Sec = MakeReadout(p, 213, 65, 50);
    textT3Sec = MakeReadout(p, 213, 92, 50);
    // The rectangle is x, y, width, height. The first memo ends at 119 + 122 = 241, and the
    // diagram below starts 6 pixels lower at 247.
    Memo1 = MakeMemo(p, {3, 119, 460, 122},
                     {"The Delta trigger averages the frequency over two time periods.",
                      "T1 is the latest average measurement time.", "T2 is the oldest measurement.",
                      "Dead band is the period of no measurement between T1 and T2.", "",
                      "If the difference meets or exceeds the threshold for at least",
                      "\"Delay time\", the trigger will activate."});
    Memo2 =
        MakeMemo(p, {3, 247, 460, 74},
                 {"<------T2------><--Dead--><---T1--->", "                                    ^",
                  "                              Newest reading"});
    // The arrow diagram needs a fixed-pitch font so its columns line up. The TypeWriter hint picks
    // one when Courier New is not installed, and NoWrap keeps each diagram line on one row so the
    // caret stays under its place.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSize(9);
    Memo2->setFont(courier);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);

    Bind(&TMonitorSettings::FDeltaTrig1Threshold, editTriggerThreshold);
    Bind(&TMonitorSettings::FDeltaTrig1MinSlope, editDeltaMinSlope);
    Bind(&TMonitorSettings::FDeltaTrig1T1, editT1Samples);
    Bind(&TMonitorSettings::FDeltaTrig1T2, editT2Samples);
    Bind(&TMonitorSettings::FDeltaTrig1T3, editT3Samples);
    Bind(&TMonitorSettings::FDeltaTrig1Hysteresis, editHysteresis);
    Bind(&TMonitorSettings::FDeltaTrig1Delay, editDeltaDelay);
}

// The page has two columns of labelled edits. The right column's labels must fit between the left
// edits' ends (143 + 70 = 213) and x 376, less the gap.
void TfrmSettings::CreateOverUnderPage() {
    QWidget* p = TabOverUnder = AddPage(PageControl1, "Over/Under Freq");
    editOverTriggerHz = LabelledEdit(p, "&Over trigger Hz:", 143, 47, 70);
    editUnderTriggerHz = LabelledEdit(p, "&Under trigger Hz:", 143, 83, 70);
    editOUTriggerDelay = LabelledEdit(p, "O/U trigger delay (ms):", 376, 47, 70);
    editOUTriggerHysteresis = LabelledEdit(p, "O/U hysteresis (Hz):", 376, 83, 70);

    Bind(&TMonitorSettings::FOverThreshold, editOverTriggerHz);
    Bind(&TMonitorSettings::FUnderThreshold, editUnderTriggerHz);
    Bind(&TMonitorSettings::FOUTriggerDelay, editOUTriggerDelay);
    Bind(&TMonitorSettings::FOUTriggerHysteresis, editOUTriggerHysteresis);
}

// This page follows the Delta page's pattern. The read-outs at x 208 sit 6 pixels right of the
// edits ending at 132 + 70 = 202, on the same rows.
void TfrmSettings::CreateVTROCPage() {
    QWidget* p = TabVTROC = AddPage(PageControl1, "VT ROC Trigger");
    editSlope = LabelledEdit(p, "Slope (Hz/sec):", 132, 11, 70);
    editdfdtmindelta = MakeEdit(p, 210, 11, 55);
    LabelRightOf(editdfdtmindelta, "Minimum Delta f");
    editSlopeTimeSamples = LabelledEdit(p, "Slope Time:", 132, 39, 70);
    editDispTime = LabelledEdit(p, "Displacement Time:", 132, 67, 70);
    editdfdtHysteresis = LabelledEdit(p, "Hysteresis:", 132, 95, 70);
    txtSlopeSeconds = MakeReadout(p, 208, 39, 55);
    txtDispSeconds = MakeReadout(p, 208, 67, 55);

    // Controls inside the group box are placed in its own coordinates. The labels go into the box
    // too, since LabelLeftOf uses the control's parent.
    GroupBox1 = new QGroupBox(QStringLiteral("Delta Frequency Measurement"), p);
    GroupBox1->setGeometry(20, 122, 430, 84);
    editROCT1 = LabelledEdit(GroupBox1, "T&1 (post) Samples:", 152, 25, 70);
    editROCT2 = LabelledEdit(GroupBox1, "T&2 (pre) Samples:", 152, 52, 70);
    textROCT1Sec = MakeReadout(GroupBox1, 228, 25, 50);
    textROCT2Sec = MakeReadout(GroupBox1, 228, 52, 50);

    // The memo starts at 216, 10 pixels below the group box's bottom at 122 + 84 = 206.
    Memo3 =
        MakeMemo(p, {3, 216, 460, 120},
                 {"This is the trigger used by the Virginia Tech Fnet system.", "",
                  "Two slope measurements are taken \"slope time\" apart.",
                  "If both have the same sign and exceed the threshold,", "the trigger activates.",
                  "", "The Minimum Delta f sets a minimum frequency change required."});

    Bind(&TMonitorSettings::FVtDfdtThreshold, editSlope);
    Bind(&TMonitorSettings::FVtDfdtTimeSamples, editSlopeTimeSamples);
    Bind(&TMonitorSettings::FVtDfdtOffset, editDispTime);
    Bind(&TMonitorSettings::FVtDfdtHysteresis, editdfdtHysteresis);
    Bind(&TMonitorSettings::FVtDfdtMinDelta, editdfdtmindelta);
    Bind(&TMonitorSettings::FVtDfdtT1Samples, editROCT1);
    Bind(&TMonitorSettings::FVtDfdtT2Samples, editROCT2);
}

// Four group boxes are stacked at y 3, 80, 207 and 284. Each starts 5 pixels below the one above
// ends: 3 + 72 = 75, 80 + 122 = 202, and 207 + 72 = 279.
void TfrmSettings::CreateVoltagePage() {
    QWidget* p = TabVoltage = AddPage(PageControl1, "Voltage Triggers");
    grpVoltOU = new QGroupBox(QStringLiteral("Over / Under Voltage"), p);
    grpVoltOU->setGeometry(3, 3, 460, 72);
    editVoltOverHz = LabelledEdit(grpVoltOU, "Over trigger (V):", 118, 21, 60);
    editVoltUnderHz = LabelledEdit(grpVoltOU, "Under trigger (V):", 118, 45, 60);
    editVoltDelay = LabelledEdit(grpVoltOU, "Trigger delay (ms):", 343, 21, 60);
    editVoltHyst = LabelledEdit(grpVoltOU, "Hysteresis (V):", 343, 45, 60);

    grpVoltDelta = new QGroupBox(
        QStringLiteral("Delta Voltage Change Trigger (averaged, ADC-noise tolerant)"), p);
    grpVoltDelta->setGeometry(3, 80, 460, 122);
    editVoltDeltaThreshold = LabelledEdit(grpVoltDelta, "Threshold (V):", 118, 19, 60);
    editVoltDeltaT1 = LabelledEdit(grpVoltDelta, "T1 post samples:", 118, 43, 60);
    editVoltDeltaT2 = LabelledEdit(grpVoltDelta, "T2 pre samples:", 118, 67, 60);
    editVoltDeltaT3 = LabelledEdit(grpVoltDelta, "Dead band samples:", 118, 94, 60);
    editVoltDeltaHysteresis = LabelledEdit(grpVoltDelta, "Hysteresis (V):", 343, 19, 60);
    editVoltDeltaDelay = LabelledEdit(grpVoltDelta, "Delay (ms):", 343, 43, 60);

    grpVoltStep = new QGroupBox(
        QStringLiteral("Step Voltage Change Trigger (consecutive sample difference)"), p);
    grpVoltStep->setGeometry(3, 207, 460, 72);
    editVoltStepThreshold = LabelledEdit(grpVoltStep, "Threshold (V):", 118, 21, 60);
    editVoltStepHysteresis = LabelledEdit(grpVoltStep, "Hysteresis (V):", 118, 45, 60);
    editVoltStepDelay = LabelledEdit(grpVoltStep, "Delay (ms):", 343, 21, 60);

    grpVoltDisplay = new QGroupBox(QStringLiteral("Display"), p);
    grpVoltDisplay->setGeometry(3, 284, 460, 54);
    chkShowVoltage = MakeCheck(grpVoltDisplay, "Show voltage on chart", 8, 22, 140, 17);
    // The hint label lands at 278 + 45 + 4 = 327, on the same row as the check box at the left.
    editVoltMinSpan = LabelledEdit(grpVoltDisplay, "Min axis span (V):", 278, 20, 45);
    LabelRightOf(editVoltMinSpan, "(e.g. 20 = +/-10 V)");

    Bind(&TMonitorSettings::FVoltOverThreshold, editVoltOverHz);
    Bind(&TMonitorSettings::FVoltUnderThreshold, editVoltUnderHz);
    Bind(&TMonitorSettings::FVoltOUDelay, editVoltDelay);
    Bind(&TMonitorSettings::FVoltOUHysteresis, editVoltHyst);
    Bind(&TMonitorSettings::FVoltDeltaThreshold, editVoltDeltaThreshold);
    Bind(&TMonitorSettings::FVoltDeltaT1, editVoltDeltaT1);
    Bind(&TMonitorSettings::FVoltDeltaT2, editVoltDeltaT2);
    Bind(&TMonitorSettings::FVoltDeltaT3, editVoltDeltaT3);
    Bind(&TMonitorSettings::FVoltDeltaHysteresis, editVoltDeltaHysteresis);
    Bind(&TMonitorSettings::FVoltDeltaDelay, editVoltDeltaDelay);
    Bind(&TMonitorSettings::FVoltStepThreshold, editVoltStepThreshold);
    Bind(&TMonitorSettings::FVoltStepHysteresis, editVoltStepHysteresis);
    Bind(&TMonitorSettings::FVoltStepDelay, editVoltStepDelay);
    Bind(&TMonitorSettings::FShowVoltage, chkShowVoltage);
    Bind(&TMonitorSettings::FVoltMinAxisSpan, editVoltMinSpan);
}

void TfrmSettings::CreateComnamesPage() {
    QWidget* p = TabComnames = AddPage(PageControl1, "COMNAMES");
    editDeviceName = LabelledEdit(p, "Device Name:", 110, 55, 180);
    editLocation = LabelledEdit(p, "Location:", 110, 82, 180);
    editCompany = LabelledEdit(p, "Company:", 110, 109, 180);

    Bind(&TComNames::DeviceName, editDeviceName);
    Bind(&TComNames::Location, editLocation);
    Bind(&TComNames::Company, editCompany);
}

// The Enabled check box stands above both group boxes. Broker spans y 34 to 290 and Topics spans
// 296 to 425.
void TfrmSettings::CreateMqttPage() {
    QWidget* p = TabMqtt = AddPage(PageControl1, "MQTT");
    chkMqttEnabled =
        MakeCheck(p, "&Enabled: publish readings, events and status over MQTT", 8, 10, 300, 17);

    grpMqttBroker = new QGroupBox(QStringLiteral("Broker"), p);
    grpMqttBroker->setGeometry(3, 34, 460, 256);
    editMqttHost = LabelledEdit(grpMqttBroker, "&Host:", 110, 22, 220);
    editMqttPort = LabelledEdit(grpMqttBroker, "Po&rt:", 110, 49, 60);
    LabelRightOf(editMqttPort, "(1883; 8883 with TLS)");
    editMqttClientId = LabelledEdit(grpMqttBroker, "Client &ID:", 110, 76, 220);
    LabelRightOf(editMqttClientId, "(empty: made up)");
    editMqttUsername = LabelledEdit(grpMqttBroker, "&Username:", 110, 103, 220);
    // The hint sits right of the button, and the path edit starts at 156, one pixel below the
    // button's bottom (132 + 23 = 155).
    btnMqttPasswordFile = new QPushButton(QStringLiteral("Pass&word File..."), grpMqttBroker);
    btnMqttPasswordFile->setGeometry(10, 132, 130, 23);
    LabelRightOf(btnMqttPasswordFile, "(only its owner may read it)");
    editMqttPasswordFile = MakeEdit(grpMqttBroker, 10, 156, 440);
    chkMqttUseTLS = MakeCheck(grpMqttBroker, "Use &TLS", 10, 184, 120, 17);
    // The keep-alive edit shares the TLS check box's row, at x 290.
    editMqttKeepAlive = LabelledEdit(grpMqttBroker, "&Keep alive:", 290, 182, 40);
    LabelRightOf(editMqttKeepAlive, "s");
    btnMqttCAFile = new QPushButton(QStringLiteral("C&A File..."), grpMqttBroker);
    btnMqttCAFile->setGeometry(10, 204, 130, 23);
    LabelRightOf(btnMqttCAFile, "(empty: the system's certificates)");
    editMqttCAFile = MakeEdit(grpMqttBroker, 10, 228, 440);

    grpMqttTopics = new QGroupBox(QStringLiteral("Topics"), p);
    grpMqttTopics->setGeometry(3, 296, 460, 129);
    editMqttTopicPrefix = LabelledEdit(grpMqttTopics, "Topic &prefix:", 110, 22, 220);
    editMqttReadingsEvery = LabelledEdit(grpMqttTopics, "Readings e&very:", 110, 49, 60);
    LabelRightOf(editMqttReadingsEvery, "(1 = every reading)");
    // Batch seconds and backfill rate share the row at y 76, in columns at x 110 and x 360.
    editMqttReadingsBatchSeconds = LabelledEdit(grpMqttTopics, "&Batch seconds:", 110, 76, 40);
    LabelRightOf(editMqttReadingsBatchSeconds, "(0: off)");
    editMqttBackfillRate = LabelledEdit(grpMqttTopics, "Backfi&ll rate:", 360, 76, 50);
    LabelRightOf(editMqttBackfillRate, "/s");
    // The width 300 is only a minimum; MakeCheck widens the box to its long text's size hint.
    chkMqttHomeAssistant =
        MakeCheck(grpMqttTopics, "Home Assistant di&scovery (frequency, voltage, active triggers)",
                  10, 104, 300, 17);

    Bind(&TMqttSettings::Enabled, chkMqttEnabled);
    Bind(&TMqttSettings::Host, editMqttHost);
    Bind(&TMqttSettings::Port, editMqttPort);
    Bind(&TMqttSettings::TopicPrefix, editMqttTopicPrefix);
    Bind(&TMqttSettings::ClientId, editMqttClientId);
    Bind(&TMqttSettings::Username, editMqttUsername);
    Bind(&TMqttSettings::PasswordFile, editMqttPasswordFile);
    Bind(&TMqttSettings::UseTLS, chkMqttUseTLS);
    Bind(&TMqttSettings::CAFile, editMqttCAFile);
    Bind(&TMqttSettings::KeepAliveSeconds, editMqttKeepAlive);
    Bind(&TMqttSettings::ReadingsEvery, editMqttReadingsEvery);
    Bind(&TMqttSettings::HomeAssistantDiscovery, chkMqttHomeAssistant);
    Bind(&TMqttSettings::ReadingsBatchSeconds, editMqttReadingsBatchSeconds);
    Bind(&TMqttSettings::BackfillRate, editMqttBackfillRate);
}

void TfrmSettings::CreateWebPage() {
    QWidget* p = TabWeb = AddPage(PageControl1, "Web");
    chkWebEnabled = MakeCheck(p, "&Enabled: serve the live view, recorded days, health and metrics",
                              8, 10, 420, 17);
    // Each hint label follows its edit at the edit's right edge plus 4. For example, the address
    // hint sits at 110 + 160 + 4 = 274.
    editWebListenAddress = LabelledEdit(p, "&Listen address:", 110, 40, 160);
    LabelRightOf(editWebListenAddress, "(127.0.0.1: local only)");
    editWebPort = LabelledEdit(p, "Po&rt:", 110, 67, 60);
    LabelRightOf(editWebPort, "(8737)");
    editWebTokenFile = LabelledEdit(p, "&Token file:", 110, 94, 220);
    LabelRightOf(editWebTokenFile, "(off loopback)");
    editWebMaxClients = LabelledEdit(p, "&Max clients:", 110, 121, 60);
    LabelRightOf(editWebMaxClients, "(live views at once)");

    Bind(&TWebSettings::Enabled, chkWebEnabled);
    Bind(&TWebSettings::ListenAddress, editWebListenAddress);
    Bind(&TWebSettings::Port, editWebPort);
    Bind(&TWebSettings::TokenFile, editWebTokenFile);
    Bind(&TWebSettings::MaxClients, editWebMaxClients);
}
