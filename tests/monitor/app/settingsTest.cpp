// The settings dialog on the offscreen platform, against a real settings file.
#include "settings.h"

#include "IniFunctions.h"
#include "ModalCloser.h"
#include "MqttSettings.h"
#include "SettingsDialogRules.h"
#include "SettingsKeys.h"
#include "TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>

namespace {

// Test host: Open sets what PortIsOpen reports, and Applied counts ApplySettings calls, so a test
// can tell whether a confirmed OK reached the host.
class TFakeHost : public TSettingsHost {
public:
    bool PortIsOpen() const override { return Open; }
    void ApplySettings() override { ++Applied; }
    bool Open = false;
    int Applied = 0;
};

// Every test gets its own temporary folder, and the ini functions are pointed at FIni inside it,
// so each test starts with no settings file. FModals records the warnings and file dialogs the
// dialog opens and answers them, so the clicks do not block.
class TfrmSettingsTest : public ::testing::Test {
protected:
    // SetUp runs after members are initialised, so FIni already holds its path. TearDown passes an
    // empty name to clear the override.
    void SetUp() override { SetIniFileNameOverride(FIni); }
    void TearDown() override { SetIniFileNameOverride(""); }

    // Shows the dialog, which loads itself from the file.
    void Open(TfrmSettings& dlg) {
        dlg.show();
        // Lets the events queued by showing run before any check reads the boxes.
        QApplication::processEvents();
    }
    // Entries that pass every check.
    void MakeValid(TfrmSettings& dlg) { dlg.editDataDirectory->setText(FDirText); }
    // Byte-for-byte file contents, used to prove that a refusal or a cancel wrote nothing.
    std::string FileText() const { return ReadWholeFile(FIni); }
    static std::string Read(const char* section, const char* key) {
        // The "<missing>" default tells an absent key from one written empty, as in the "MQTT off
        // without a host" case that expects "".
        return ReadIniString(section, key, "<missing>");
    }

    TTempDir FDir;
    std::string FIni = FDir.File("ondrix.ini");
    // Stored directories gain a "/", so tests compare against FDirText + "/".
    QString FDirText = QString::fromStdString(FDir.Path().string()); // no trailing separator
    TFakeHost FHost;
    TModalCloser FModals;
};

// Returns the seconds read-outs in a fixed order: T1, T2, T3, slope, display, ROC T1 and ROC T2,
// so they can be compared in one expectation.
QStringList ReadoutTexts(const TfrmSettings& d) {
    return {d.textT1Sec->text(),       d.textT2Sec->text(),      d.textT3Sec->text(),
            d.txtSlopeSeconds->text(), d.txtDispSeconds->text(), d.textROCT1Sec->text(),
            d.textROCT2Sec->text()};
}

} // namespace

TEST_F(TfrmSettingsTest, WithNoSettingsFileShowsTheDefaultsAndWritesNothing) {
    TfrmSettings dlg(FHost);
    Open(dlg);
    EXPECT_EQ(dlg.windowTitle(), "Ondrix Settings");
    EXPECT_EQ(dlg.size(), QSize(490, 510));
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()); // a fixed border
    EXPECT_EQ(dlg.PageControl1->currentWidget(), dlg.TabGeneral);
    EXPECT_TRUE(dlg.btnOk->isDefault());
    const QStringList pages = {"General",
                               "Delta Trigger",
                               "Over/Under Freq",
                               "VT ROC Trigger",
                               "Voltage Triggers",
                               "COMNAMES",
                               "MQTT",
                               "Web"};
    // ASSERT so the loop below never asks for a tab past the real count.
    ASSERT_EQ(dlg.PageControl1->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(dlg.PageControl1->tabText(i), pages[i]);

    EXPECT_EQ(dlg.editScale->text(), "60"); // the dialog's own default
    EXPECT_EQ(dlg.editDataDirectory->text(), "");
    EXPECT_EQ(dlg.editDisplayWindowSec->text(), "50");
    // No preset is selected because 50 is none of the presets; elsewhere 30, 120, 300 and 600
    // match indexes 0, 2, 3 and 4.
    EXPECT_EQ(dlg.cboDisplayWindow->currentIndex(), -1);
    EXPECT_EQ(dlg.cboComPort->currentText(), "COM1");
    EXPECT_EQ(dlg.editCalibrationCounts->text(), "150000");
    EXPECT_EQ(dlg.editVoltKFactor->text(), "6.83168");
    EXPECT_EQ(dlg.editTriggerWavFile->text(), "trigger.wav");
    EXPECT_EQ(dlg.editOverTriggerHz->text(), "60.050");
    EXPECT_EQ(dlg.editdfdtHysteresis->text(), "0.0001");
    EXPECT_EQ(dlg.editVoltMinSpan->text(), "20");
    EXPECT_EQ(dlg.editDeviceName->text(), "Ondrix #1");
    EXPECT_EQ(dlg.editCompany->text(), "ACME");
    EXPECT_EQ(ReadoutTexts(dlg),
              QStringList({"3 s", "8.5 s", "5 s", "4 s", "1 s", "3 s", "8.5 s"}));
    const std::pair<QCheckBox*, bool> checks[] = {{dlg.chkAutoScale, false},
                                                  {dlg.chkDontRecord, false},
                                                  {dlg.chkUTC, true},
                                                  {dlg.chkGoOnline, false},
                                                  {dlg.chkPlayTriggerSound, true},
                                                  {dlg.chkTriggerCompletedSound, true},
                                                  {dlg.chkRememberWindowPosition, true},
                                                  {dlg.chkShowVoltage, true}};
    for (const auto& [box, checked] : checks)
        EXPECT_EQ(box->isChecked(), checked) << box->text().toStdString();
    EXPECT_FALSE(dlg.chkMqttEnabled->isChecked());
    EXPECT_FALSE(dlg.chkMqttUseTLS->isChecked());
    EXPECT_FALSE(dlg.chkMqttHomeAssistant->isChecked());
    EXPECT_EQ(dlg.editMqttHost->text(), "localhost");
    EXPECT_EQ(dlg.editMqttPort->text(), "1883");
    // The '#' of the default device name appears as '_' in the derived prefix.
    EXPECT_EQ(dlg.editMqttTopicPrefix->text(), "ondrix/Ondrix _1"); // no wildcard in a topic
    EXPECT_EQ(dlg.editMqttReadingsEvery->text(), "1");
    EXPECT_EQ(dlg.editMqttKeepAlive->text(), "10");
    EXPECT_EQ(dlg.editMqttPasswordFile->text(), "");
    // Opening the dialog and reading its defaults does not create the settings file.
    EXPECT_FALSE(std::filesystem::exists(FIni));
}

// Each case starts from valid entries and breaks one rule. It must give exactly that rule's
// warning, leave the file and host untouched and keep the dialog open.
TEST_F(TfrmSettingsTest, EachRefusalWarnsWritesNothingAndKeepsTheDialogOpen) {
    struct {
        const char* name;
        std::function<void(TfrmSettings&)> enter;
        const char* message;
    } cases[] = {
        {"no data directory", [](TfrmSettings& d) { d.editDataDirectory->clear(); },
         "Data directory does not exist!"},
        {"missing data directory",
         [this](TfrmSettings& d) { d.editDataDirectory->setText(FDirText + "/absent"); },
         "Data directory does not exist!"},
        {"delta samples 100 + 80 + 21",
         [](TfrmSettings& d) {
             d.editT1Samples->setText("100");
             d.editT2Samples->setText("80");
             d.editT3Samples->setText("21");
         },
         "T1 + T2 + T3 cannot exceed 200 samples."},
        {"median 21", [](TfrmSettings& d) { d.editShortAvg->setText("21"); },
         "Median samples must be 20 or less."},
        {"display window 3601", [](TfrmSettings& d) { d.editDisplayWindowSec->setText("3601"); },
         "Display window must be between 10 and 3600 seconds."},
        {"display window 9", [](TfrmSettings& d) { d.editDisplayWindowSec->setText("9"); },
         "Display window must be between 10 and 3600 seconds."},
        {"MQTT without a host",
         [](TfrmSettings& d) {
             d.chkMqttEnabled->setChecked(true);
             // A single space counts as no host, so the host text is judged after trimming.
             d.editMqttHost->setText(" ");
         },
         "MQTT: enter the broker's host name or address, or switch publishing off."},
        {"MQTT port 65536",
         [](TfrmSettings& d) {
             d.chkMqttEnabled->setChecked(true);
             // One more than the largest port accepted.
             d.editMqttPort->setText("65536");
         },
         "MQTT port must be between 1 and 65535."},
        {"MQTT wildcard prefix",
         [](TfrmSettings& d) {
             d.chkMqttEnabled->setChecked(true);
             d.editMqttTopicPrefix->setText("a/+/b");
         },
         "MQTT: \"Topic Prefix\" \"a/+/b\" contains '+' or '#', which name many topics and "
         "cannot be published to."},
        {"MQTT readings every 0",
         [](TfrmSettings& d) {
             d.chkMqttEnabled->setChecked(true);
             d.editMqttReadingsEvery->setText("0");
         },
         "MQTT \"Readings Every\" must be 1 or more."},
        {"MQTT keep alive 4",
         [](TfrmSettings& d) {
             d.chkMqttEnabled->setChecked(true);
             // One below the lowest keep-alive the message allows.
             d.editMqttKeepAlive->setText("4");
         },
         "MQTT \"Keep Alive\" must be between 5 and 65535 seconds."},
    };
    // Writes a key first so the file exists, and the byte comparison covers real contents rather
    // than just absence.
    WriteIniString("Delta 1", "Threshold", "0.02");
    const std::string before = FileText();
    for (const auto& c : cases) {
        TfrmSettings dlg(FHost);
        Open(dlg);
        MakeValid(dlg);
        c.enter(dlg);
        // FModals keeps its texts across the dialogs of one test, so the count is taken before
        // each click.
        const int shown = FModals.Texts().size();
        dlg.btnOk->click();
        // Exactly one new warning per click shows that the checks stop at the first rule that
        // fails.
        ASSERT_EQ(FModals.Texts().size(), shown + 1) << c.name;
        EXPECT_EQ(FModals.Texts().last(), c.message) << c.name;
        EXPECT_EQ(FileText(), before) << c.name;
        EXPECT_EQ(FHost.Applied, 0) << c.name;
        EXPECT_TRUE(dlg.isVisible()) << c.name;
        // An MQTT refusal shows the page with the box to mend; the others leave the page.
        const bool mqtt = std::string(c.message).rfind("MQTT", 0) == 0;
        EXPECT_EQ(dlg.PageControl1->currentWidget(), mqtt ? dlg.TabMqtt : dlg.TabGeneral) << c.name;
    }
}

// Each case sits on a boundary or holds an entry that is not checked. It must pass without a
// warning, reach the host once, close the dialog as accepted and store the value shown in stored.
TEST_F(TfrmSettingsTest, BoundaryEntriesPassAndAreStoredAsTyped) {
    struct {
        const char* name;
        std::function<void(TfrmSettings&)> enter;
        const char* section;
        const char* key;
        const char* stored;
    } cases[] = {
        {"delta samples 100 + 80 + 20",
         [](TfrmSettings& d) {
             // 100 + 80 + 20 = 200, exactly the limit.
             d.editT1Samples->setText("100");
             d.editT2Samples->setText("80");
             d.editT3Samples->setText("20");
         },
         "Delta 1", "T3 Samples", "20"},
        {"median 20", [](TfrmSettings& d) { d.editShortAvg->setText("20"); }, "General",
         "Average Reading Samples", "20"},
        {"median in letters", [](TfrmSettings& d) { d.editShortAvg->setText("ten"); }, "General",
         "Average Reading Samples", "ten"},
        {"display window 3600", [](TfrmSettings& d) { d.editDisplayWindowSec->setText("3600"); },
         "General", "Display Window Seconds", "3600"},
        {"display window 10", [](TfrmSettings& d) { d.editDisplayWindowSec->setText("10"); },
         "General", "Display Window Seconds", "10"},
        {"empty display window", [](TfrmSettings& d) { d.editDisplayWindowSec->clear(); },
         "General", "Display Window Seconds", "50"},
        {"display window in letters",
         [](TfrmSettings& d) { d.editDisplayWindowSec->setText("long"); }, "General",
         "Display Window Seconds", "50"},
        {"port not in the list", [](TfrmSettings& d) { d.cboComPort->setEditText("/dev/pts/77"); },
         "General", "Com port", "/dev/pts/77"},
        {"MQTT port 65535",
         [](TfrmSettings& d) {
             d.chkMqttEnabled->setChecked(true);
             d.editMqttPort->setText("65535");
         },
         "MQTT", "Port", "65535"},
        {"MQTT readings every 1",
         [](TfrmSettings& d) {
             d.chkMqttEnabled->setChecked(true);
             d.editMqttReadingsEvery->setText("1");
         },
         "MQTT", "Readings Every", "1"},
        // Switched off, the page's boxes cannot be edited: what they hold is kept as it is.
        {"MQTT off with port 0",
         [](TfrmSettings& d) {
             // With publishing off, the port 0 that would otherwise be refused passes and is
             // stored as entered.
             d.chkMqttEnabled->setChecked(false);
             d.editMqttPort->setText("0");
         },
         "MQTT", "Port", "0"},
        {"MQTT off without a host",
         [](TfrmSettings& d) {
             d.chkMqttEnabled->setChecked(false);
             // The key is still written, as an empty value, rather than left out; Read would
             // otherwise give "<missing>".
             d.editMqttHost->clear();
         },
         "MQTT", "Host", ""},
    };
    for (const auto& c : cases) {
        TfrmSettings dlg(FHost);
        Open(dlg);
        MakeValid(dlg);
        c.enter(dlg);
        // Applied accumulates over the cases in one fixture, so each case compares against the
        // count before its own click.
        const int applied = FHost.Applied;
        dlg.btnOk->click();
        // The list stays empty for the whole loop because no case here warns.
        EXPECT_TRUE(FModals.Texts().isEmpty()) << c.name;
        EXPECT_EQ(FHost.Applied, applied + 1) << c.name;
        EXPECT_FALSE(dlg.isVisible()) << c.name;
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(Read(c.section, c.key), c.stored) << c.name;
    }
}

TEST_F(TfrmSettingsTest, EveryKeyIsWrittenInOrder) {
    TfrmSettings dlg(FHost);
    Open(dlg);
    MakeValid(dlg);
    dlg.btnOk->click();
    ASSERT_EQ(FHost.Applied, 1);
    // A new file holds the keys in the order they were written, each section where its
    // first key was.
    std::map<std::string, std::vector<std::string>> written;
    std::vector<std::string> sections;
    std::string section;
    // A line starting with '[' is a header, and the substring strips its first and last
    // characters. Any other line containing '=' yields the key before it.
    for (const std::string& line : ReadFileLines(FIni)) {
        if (!line.empty() && line.front() == '[') {
            section = line.substr(1, line.size() - 2);
            sections.push_back(section);
        } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
            written[section].push_back(line.substr(0, eq));
        }
    }
    // The expected layout comes from the SettingsKeys table, skipping keys hidden from the dialog.
    // A section is added only when it differs from the one before. Because the file lists each
    // section once, this also requires the table to keep each section's keys together.
    std::map<std::string, std::vector<std::string>> expected;
    std::vector<std::string> expectedSections;
    std::size_t shown = 0;
    for (const TSettingsKey& key : SettingsKeys()) {
        if (key.Dialog == TDialogShow::Hidden)
            continue;
        ++shown;
        if (expectedSections.empty() || expectedSections.back() != key.Section)
            expectedSections.push_back(key.Section);
        expected[key.Section].push_back(key.Key);
    }
    EXPECT_EQ(sections, expectedSections);
    EXPECT_EQ(written, expected);
    // The number of keys the dialog writes; adding or hiding a key means changing this count.
    EXPECT_EQ(shown, 72u);
    // The directory was entered without a trailing separator and is stored with "/" added.
    EXPECT_EQ(Read("General", "Data Directory"), FDirText.toStdString() + "/");
    EXPECT_EQ(Read("General", "Graph Scale"), "60");
    EXPECT_EQ(Read("General", "Use UTC"), "1");
    EXPECT_EQ(Read("General", "Recording Off"), "0");
}

TEST_F(TfrmSettingsTest, TheSeparatorIsAppendedAndKeptAfterARefusal) {
    TfrmSettings dlg(FHost);
    Open(dlg);
    dlg.editDataDirectory->setText(FDirText);
    // Median 21 forces a refusal, but only after the data directory has been checked.
    dlg.editShortAvg->setText("21");
    dlg.btnOk->click();
    EXPECT_EQ(FModals.Texts(), QStringList{"Median samples must be 20 or less."});
    // The separator appended during the check stays in the box even though the OK was refused.
    EXPECT_EQ(dlg.editDataDirectory->text(), FDirText + "/");
    dlg.editShortAvg->setText("20");
    dlg.btnOk->click();
    EXPECT_EQ(Read("General", "Data Directory"), FDirText.toStdString() + "/");

    // A folder that already ends in a separator keeps it as it is.
    TfrmSettings again(FHost);
    // A second dialog loads the stored value that already ends in "/", and saving it adds no
    // second separator.
    Open(again);
    EXPECT_EQ(again.editDataDirectory->text(), FDirText + "/");
    again.btnOk->click();
    EXPECT_EQ(Read("General", "Data Directory"), FDirText.toStdString() + "/");
}

TEST_F(TfrmSettingsTest, PresetAndSecondsBoxFollowEachOther) {
    TfrmSettings dlg(FHost);
    Open(dlg);
    dlg.cboDisplayWindow->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to act as
    // the user's pick.
    emit dlg.cboDisplayWindow->activated(2); // the user picks "120 s"
    EXPECT_EQ(dlg.editDisplayWindowSec->text(), "120");
    EXPECT_EQ(dlg.cboDisplayWindow->currentText(), "120 s"); // no bounce back
    struct {
        const char* typed;
        int preset;
    } cases[] = {{"600", 4}, {"45", -1}, {" 300 ", 3}, {"30", 0}, {"", -1}, {"3000", -1}};
    for (const auto& c : cases) {
        dlg.editDisplayWindowSec->setText(c.typed);
        EXPECT_EQ(dlg.cboDisplayWindow->currentIndex(), c.preset) << c.typed;
        EXPECT_EQ(dlg.editDisplayWindowSec->text(), c.typed); // typing is never overwritten
    }

    // A stored value selects its matching preset when the dialog loads.
    WriteIniString("General", "Display Window Seconds", "300");
    TfrmSettings stored(FHost);
    Open(stored);
    EXPECT_EQ(stored.cboDisplayWindow->currentText(), "300 s");
}

TEST_F(TfrmSettingsTest, ReadoutsFollowTheCyclesPerSample) {
    TfrmSettings dlg(FHost);
    Open(dlg);
    // 18 samples giving 1.8 s means 0.1 s per sample at 6 cycles, so T2 = 7 gives 0.7 s and ROC T2
    // = 1 gives 0.1 s.
    dlg.editCyclesPerSample->setText("6");
    EXPECT_EQ(dlg.textT1Sec->text(), "1.8 s"); // 18 samples
    EXPECT_EQ(dlg.txtSlopeSeconds->text(), "2.4 s");
    dlg.editT2Samples->setText("7");
    EXPECT_EQ(dlg.textT2Sec->text(), "0.7 s");
    dlg.editROCT2->setText("1");
    EXPECT_EQ(dlg.textROCT2Sec->text(), "0.1 s");
    dlg.editROCT2->setText("x"); // no integer counts as 0
    EXPECT_EQ(dlg.textROCT2Sec->text(), "0 s");
    dlg.editROCT2->clear(); // an empty box leaves its read-out alone
    EXPECT_EQ(dlg.textROCT2Sec->text(), "0 s");
    // Empty, zero, negative and non-numeric cycle counts all bring T1 back to its default read-out
    // of "3 s".
    for (const char* cycles : {"", "0", "-3", "ten"}) {
        dlg.editCyclesPerSample->setText(cycles);
        EXPECT_EQ(dlg.textT1Sec->text(), "3 s") << "cycles '" << cycles << "'";
    }
    // 0.1 s for 6 cycles is 1/60 s per cycle, so 7 cycles give 0.1166... s per sample. T3's 3.5 s
    // is then 30 samples, and the display's 0.7 s is 6.
    dlg.editCyclesPerSample->setText("7");
    EXPECT_EQ(dlg.textT3Sec->text(), "3.5 s");
    EXPECT_EQ(dlg.txtDispSeconds->text(), "0.7 s");
    dlg.editT1Samples->setText("1");
    EXPECT_EQ(dlg.textT1Sec->text(), "0.12 s"); // 0.1166... to two decimals
}

TEST_F(TfrmSettingsTest, ThePortBoxIsDisabledWhileOnlineAndWrittenBackUnchanged) {
    WriteIniString("General", "Com port", "/dev/ttyUSB3");
    for (bool online : {true, false}) {
        // PortIsOpen reports this, and it decides whether the port box can be edited.
        FHost.Open = online;
        TfrmSettings dlg(FHost);
        Open(dlg);
        EXPECT_EQ(dlg.cboComPort->isEnabled(), !online);
        EXPECT_EQ(dlg.cboComPort->currentText(), "/dev/ttyUSB3");
        MakeValid(dlg);
        dlg.btnOk->click();
        // The stored path is written back unchanged whether the box was disabled or not, even
        // though it may not be one of the listed ports.
        EXPECT_EQ(Read("General", "Com port"), "/dev/ttyUSB3");
    }
}

TEST_F(TfrmSettingsTest, CheckBoxesReadHandEditedValuesByTheirOwnRule) {
    // Each box reads hand-edited text by its own rule: "yes" leaves auto-scale unchecked but
    // checks remember-position, an empty value checks UTC, and "true" leaves recording-off
    // unchecked.
    WriteIniString("General", "Graph AutoScale", "yes");          // automatic in the monitor
    WriteIniString("General", "Remember Window Position", "yes"); // not remembered there
    WriteIniString("General", "Use UTC", "");
    WriteIniString("General", "Recording Off", "true");
    TfrmSettings dlg(FHost);
    Open(dlg);
    EXPECT_FALSE(dlg.chkAutoScale->isChecked());
    EXPECT_TRUE(dlg.chkRememberWindowPosition->isChecked());
    EXPECT_TRUE(dlg.chkUTC->isChecked());
    EXPECT_FALSE(dlg.chkDontRecord->isChecked());
    MakeValid(dlg);
    dlg.btnOk->click();
    // On OK each box writes "0" or "1", whatever text it was read from.
    EXPECT_EQ(Read("General", "Graph AutoScale"), "0");
    EXPECT_EQ(Read("General", "Remember Window Position"), "1");
    EXPECT_EQ(Read("General", "Use UTC"), "1");
    EXPECT_EQ(Read("General", "Recording Off"), "0");
}

TEST_F(TfrmSettingsTest, CancelEscapeAndTheCloseBoxWriteNothing) {
    const std::pair<const char*, std::function<void(TfrmSettings&)>> ways[] = {
        {"Cancel", [](TfrmSettings& d) { d.btnCancel->click(); }},
        {"Esc", [](TfrmSettings& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TfrmSettings& d) { d.close(); }},
    };
    // Writes a key first so the file exists and the byte comparison has contents to check.
    WriteIniString("General", "Base Frequency", "60");
    const std::string before = FileText();
    for (const auto& [name, closeIt] : ways) {
        TfrmSettings dlg(FHost);
        Open(dlg);
        MakeValid(dlg);
        // An edit that each way of closing must discard.
        dlg.editBaseFreq->setText("50");
        closeIt(dlg);
        EXPECT_FALSE(dlg.isVisible()) << name;
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << name;
        EXPECT_EQ(FileText(), before) << name;
        EXPECT_EQ(FHost.Applied, 0) << name;
    }
}

TEST_F(TfrmSettingsTest, AFailedWriteStopsAndKeepsTheDialogOpen) {
    TfrmSettings dlg(FHost);
    Open(dlg);
    MakeValid(dlg);
    // The settings file's folder is gone: the first write fails.
    const std::string unwritable = FDir.File("gone/ondrix.ini");
    // The override changes after the dialog has loaded from the working file, so only the save
    // goes to a path whose folder does not exist.
    SetIniFileNameOverride(unwritable);
    dlg.btnOk->click();
    ASSERT_EQ(FModals.Texts().size(), 1);
    EXPECT_EQ(FModals.Texts().first().toStdString(), "Unable to write to " + unwritable);
    EXPECT_EQ(FHost.Applied, 0);
    EXPECT_TRUE(dlg.isVisible());
    // The failed write does not create the missing folder or the file.
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST_F(TfrmSettingsTest, TheFolderPickerStartsAtTheBoxAndReplacesItsText) {
    std::filesystem::create_directory(FDir.Path() / "data");
    const QString chosen = FDirText + "/data";
    TfrmSettings dlg(FHost);
    Open(dlg);
    MakeValid(dlg);
    // Sets the answer for the next file dialog, so the click returns at once with this path.
    FModals.ChooseFile(chosen);
    dlg.btnBrowseForDataDir->click();
    EXPECT_EQ(FModals.FileDialogs(), 1);
    EXPECT_EQ(FModals.FileDialogTitle(), "Locate data directory");
    // The picker opens at the box's text as it stands, without a trailing separator.
    EXPECT_EQ(FModals.FileDialogFolder(), FDirText);
    EXPECT_EQ(dlg.editDataDirectory->text(), chosen);

    // An empty answer acts as a cancelled picker.
    FModals.ChooseFile({}); // cancelled: the box keeps its text
    dlg.btnBrowseForDataDir->click();
    EXPECT_EQ(dlg.editDataDirectory->text(), chosen);
}

// Installed, the program's own folder is /usr/bin: the picker opens where the user's sounds
// and data are.
TEST_F(TfrmSettingsTest, TheWavPickerStartsInTheWavFilesFolderElseTheDataDirectory) {
    std::filesystem::create_directory(FDir.Path() / "sounds");
    std::filesystem::create_directory(FDir.Path() / "data");
    const QString sounds = FDirText + "/sounds";
    const QString data = FDirText + "/data";
    const std::string chosen = FDir.File("sounds/siren.wav");
    WriteWholeFile(chosen, "RIFF");
    // The stored WAV file need not exist; only its folder has to, since that folder is where the
    // picker opens.
    WriteIniString("General", "Trigger Wav File", FDir.File("sounds/alarm.wav"));
    WriteIniString("General", "Data Directory", FDir.File("data") + "/");
    TfrmSettings dlg(FHost);
    Open(dlg);
    FModals.ChooseFile(QString::fromStdString(chosen));
    dlg.btnTriggerWav->click();
    // The picker opens in the folder of the box's file, not in the data directory.
    EXPECT_EQ(FModals.FileDialogFolder(), sounds);
    EXPECT_EQ(FModals.FileDialogFilters(), QStringList({"WAV files (*.wav)", "All files (*)"}));
    EXPECT_EQ(dlg.editTriggerWavFile->text().toStdString(), chosen);

    // Every picker from here on is answered as cancelled.
    FModals.ChooseFile({});
    const struct {
        const char* what;
        QString wav, dataDirectory, folder;
    } cases[] = {
        {"the file's folder is gone", FDirText + "/gone/alarm.wav", data + "/", data},
        {"no file yet", "", data + "/", data},
        {"neither exists", FDirText + "/gone/alarm.wav", FDirText + "/gone-too/", QDir::homePath()},
    };
    for (const auto& c : cases) {
        dlg.editTriggerWavFile->setText(c.wav);
        dlg.editDataDirectory->setText(c.dataDirectory);
        dlg.btnTriggerWav->click();
        EXPECT_EQ(FModals.FileDialogFolder(), c.folder) << c.what;
        EXPECT_EQ(dlg.editTriggerWavFile->text(), c.wav) << c.what; // cancelled: kept
    }
}

TEST_F(TfrmSettingsTest, LabelsAreWholeAndNothingOverlaps) {
    TfrmSettings dlg(FHost);
    Open(dlg);
    // Every page in turn, so each is laid out as the user sees it.
    for (int page = 0; page < dlg.PageControl1->count(); ++page) {
        // Switching pages and processing events makes each page laid out before its geometry is
        // read.
        dlg.PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        QWidget* p = dlg.PageControl1->widget(page);
        // The page's own controls, and those inside its group boxes.
        QList<QWidget*> parents{p};
        for (QGroupBox* group : p->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
            parents << group;
        for (QWidget* parent : parents) {
            const QList<QWidget*> kids = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (QWidget* kid : kids) {
                const std::string name =
                    dlg.PageControl1->tabText(page).toStdString() + ": " +
                    (qobject_cast<QLabel*>(kid) ? qobject_cast<QLabel*>(kid)->text().toStdString()
                                                : kid->metaObject()->className());
                // Each control lies wholly inside its page or group box.
                EXPECT_TRUE(parent->rect().contains(kid->geometry())) << name;
                if (auto* label = qobject_cast<QLabel*>(kid)) {
                    // A label or check box at least as wide as its size hint shows its whole text.
                    EXPECT_GE(label->width(), label->sizeHint().width()) << name;
                }
                if (auto* check = qobject_cast<QCheckBox*>(kid)) {
                    EXPECT_GE(check->width(), check->sizeHint().width()) << name;
                }
                for (QWidget* other : kids) {
                    // Hidden controls are skipped. Every other pair is checked in both orders, so
                    // an overlap is reported twice.
                    if (other != kid && !other->isHidden() && !kid->isHidden()) {
                        EXPECT_FALSE(kid->geometry().intersects(other->geometry()))
                            << name << " overlaps " << other->metaObject()->className();
                    }
                }
            }
        }
    }
    // The tab bar's preferred width fits the page control, so every tab title shows.
    EXPECT_LE(dlg.PageControl1->tabBar()->sizeHint().width(), dlg.PageControl1->width());
}

TEST_F(TfrmSettingsTest, AcceleratorLabelsMoveTheFocusToTheirControls) {
    TfrmSettings dlg(FHost);
    Open(dlg);
    const std::pair<const char*, QWidget*> labels[] = {
        {"Counts @ &60 Hz:", dlg.editCalibrationCounts},
        {"Com &Port:", dlg.cboComPort},
        {"&Base Frequency:", dlg.editBaseFreq},
        {"Delta &trigger setting:", dlg.editTriggerThreshold},
        {"Dela&y (ms):", dlg.editDeltaDelay},
        {"&Hysteresis:", dlg.editHysteresis},
        {"&Under trigger Hz:", dlg.editUnderTriggerHz},
    };
    for (const auto& [text, control] : labels) {
        QLabel* found = nullptr;
        // If several labels share a text, the last one found is the one checked.
        for (QLabel* label : dlg.findChildren<QLabel*>())
            if (label->text() == text)
                found = label;
        ASSERT_NE(found, nullptr) << text;
        // The buddy is the control that gets the focus when the label's '&' letter is pressed.
        EXPECT_EQ(found->buddy(), control) << text;
    }
    EXPECT_EQ(dlg.btnBrowseForDataDir->text(), "Data &Directory...");
    EXPECT_EQ(dlg.btnTriggerWav->text(), "Trigger &Wav file...");
    EXPECT_EQ(dlg.btnOk->text(), "&Ok");
    EXPECT_EQ(dlg.btnCancel->text(), "&Cancel");
}

TEST_F(TfrmSettingsTest, TabGoesThroughEachPageInRowOrderAndSkipsTheMemos) {
    TfrmSettings dlg(FHost);
    Open(dlg);
    const QList<QWidget*> general = {dlg.editCalibrationCounts,
                                     dlg.cboComPort,
                                     dlg.editBaseFreq,
                                     dlg.editScale,
                                     dlg.editShortAvg,
                                     dlg.editCyclesPerSample,
                                     dlg.editVoltKFactor,
                                     dlg.cboDisplayWindow,
                                     dlg.editDisplayWindowSec,
                                     dlg.chkAutoScale,
                                     dlg.chkDontRecord,
                                     dlg.chkUTC,
                                     dlg.chkGoOnline,
                                     dlg.chkPlayTriggerSound,
                                     dlg.chkTriggerCompletedSound,
                                     dlg.chkRememberWindowPosition,
                                     dlg.btnBrowseForDataDir,
                                     dlg.editDataDirectory,
                                     dlg.btnTriggerWav,
                                     dlg.editTriggerWavFile};
    const QList<QWidget*> delta = {
        dlg.editTriggerThreshold, dlg.editDeltaMinSlope, dlg.editT1Samples, dlg.editT2Samples,
        dlg.editT3Samples,        dlg.editHysteresis,    dlg.editDeltaDelay};
    for (const QList<QWidget*>& rows : {general, delta}) {
        // The focus chain from the first control, keeping only the page's own controls.
        QList<QWidget*> chain;
        // Walks nextInFocusChain from the first control until the chain comes back to it, keeping
        // each listed control the first time it is seen. The result must match the row order
        // given.
        QWidget* w = rows.first();
        do {
            if (rows.contains(w) && !chain.contains(w))
                chain << w;
            w = w->nextInFocusChain();
        } while (w != rows.first());
        EXPECT_EQ(chain, rows);
    }
    // With NoFocus, Tab passes over the memos.
    for (QWidget* memo : {static_cast<QWidget*>(dlg.Memo1), static_cast<QWidget*>(dlg.Memo2),
                          static_cast<QWidget*>(dlg.Memo3)})
        EXPECT_EQ(memo->focusPolicy(), Qt::NoFocus);
}

TEST_F(TfrmSettingsTest, TheMqttPageShowsTheSectionAndWritesItsEditsBack) {
    // No topic prefix is stored, so the prefix shown is built from this device name.
    WriteIniString("Comnames", "Device Name", "Shed");
    WriteIniString("MQTT", "Enabled", "1");
    WriteIniString("MQTT", "Host", "10.0.0.5");
    WriteIniString("MQTT", "Port", "8883");
    WriteIniString("MQTT", "Client ID", "meter-1");
    WriteIniString("MQTT", "Username", "ondrix");
    WriteIniString("MQTT", "Password File", "/run/credentials/ondrix/mqtt");
    WriteIniString("MQTT", "Use TLS", "1");
    WriteIniString("MQTT", "CA File", "/etc/ssl/site-ca.pem");
    WriteIniString("MQTT", "Readings Every", "6");
    WriteIniString("MQTT", "Home Assistant Discovery", "1");
    TfrmSettings dlg(FHost);
    Open(dlg);
    EXPECT_TRUE(dlg.chkMqttEnabled->isChecked());
    EXPECT_TRUE(dlg.chkMqttUseTLS->isChecked());
    EXPECT_TRUE(dlg.chkMqttHomeAssistant->isChecked());
    const std::pair<QLineEdit*, const char*> shown[] = {
        {dlg.editMqttHost, "10.0.0.5"},
        {dlg.editMqttPort, "8883"},
        {dlg.editMqttTopicPrefix, "ondrix/Shed"}, // absent: from the device name
        {dlg.editMqttClientId, "meter-1"},
        {dlg.editMqttUsername, "ondrix"},
        {dlg.editMqttPasswordFile, "/run/credentials/ondrix/mqtt"},
        {dlg.editMqttCAFile, "/etc/ssl/site-ca.pem"},
        {dlg.editMqttReadingsEvery, "6"},
    };
    for (const auto& [edit, text] : shown)
        EXPECT_EQ(edit->text(), text) << text;

    // Needed because the data directory is empty in this file, and OK would otherwise be refused.
    MakeValid(dlg);
    dlg.editMqttHost->setText("broker.lan");
    dlg.editMqttTopicPrefix->setText("site/grid");
    dlg.editMqttReadingsEvery->setText("10");
    dlg.chkMqttUseTLS->setChecked(false);
    dlg.chkMqttHomeAssistant->setChecked(false);
    // Clearing the username stores an empty value.
    dlg.editMqttUsername->clear();
    dlg.btnOk->click();
    ASSERT_EQ(FHost.Applied, 1);
    // The port, client ID, password file and CA file were not edited and are written back as
    // loaded; the CA file is kept even though TLS is now off.
    const std::pair<const char*, const char*> written[] = {
        {"Enabled", "1"},
        {"Host", "broker.lan"},
        {"Port", "8883"},
        {"Topic Prefix", "site/grid"},
        {"Client ID", "meter-1"},
        {"Username", ""},
        {"Password File", "/run/credentials/ondrix/mqtt"},
        {"Use TLS", "0"},
        {"CA File", "/etc/ssl/site-ca.pem"},
        {"Readings Every", "10"},
        {"Home Assistant Discovery", "0"},
    };
    for (const auto& [key, value] : written)
        EXPECT_EQ(Read("MQTT", key), value) << key;
    // What the monitor reads back is what was confirmed.
    const TMqttSettings settings = ReadMqttSettings();
    EXPECT_TRUE(settings.Enabled);
    EXPECT_EQ(settings.TopicPrefix, "site/grid");
    EXPECT_EQ(settings.ReadingsEvery, 10);
    EXPECT_FALSE(settings.UseTLS);
}

TEST_F(TfrmSettingsTest, MqttBoxesFollowEnabledAndTheCAFileFollowsUseTLS) {
    // The details are enabled only when publishing is on, and the CA file only when TLS is on as
    // well.
    struct {
        bool enabled, tls;
        bool details, caFile;
    } cases[] = {
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    for (const bool stored : {false, true}) {
        // Loaded from the file and clicked by the user alike.
        for (const auto& c : cases) {
            if (stored) {
                // The file persists across cases, and each case overwrites both keys before
                // opening a dialog.
                WriteIniString("MQTT", "Enabled", c.enabled ? "1" : "0");
                WriteIniString("MQTT", "Use TLS", c.tls ? "1" : "0");
            }
            TfrmSettings dlg(FHost);
            Open(dlg);
            if (!stored) {
                dlg.chkMqttEnabled->setChecked(c.enabled);
                dlg.chkMqttUseTLS->setChecked(c.tls);
            }
            const std::string name = std::string(stored ? "stored " : "clicked ") +
                                     (c.enabled ? "enabled" : "off") + (c.tls ? " tls" : "");
            // The Enabled box can always be edited, since it is what turns the rest on.
            EXPECT_TRUE(dlg.chkMqttEnabled->isEnabled()) << name;
            for (QWidget* w : std::initializer_list<QWidget*>{
                     dlg.editMqttHost, dlg.editMqttPort, dlg.editMqttClientId, dlg.editMqttUsername,
                     dlg.btnMqttPasswordFile, dlg.editMqttPasswordFile, dlg.chkMqttUseTLS,
                     dlg.editMqttTopicPrefix, dlg.editMqttReadingsEvery})
                EXPECT_EQ(w->isEnabled(), c.details) << name;
            EXPECT_EQ(dlg.btnMqttCAFile->isEnabled(), c.caFile) << name;
            EXPECT_EQ(dlg.editMqttCAFile->isEnabled(), c.caFile) << name;
        }
    }
}

TEST_F(TfrmSettingsTest, ADefaultTopicPrefixFollowsTheDeviceNameButATypedOneStays) {
    TfrmSettings dlg(FHost);
    Open(dlg);
    dlg.editDeviceName->setText("Barn+2");
    // '+' becomes '_' in a derived prefix, as '#' does in the default one.
    EXPECT_EQ(dlg.editMqttTopicPrefix->text(), "ondrix/Barn_2");
    // Once typed, the prefix no longer follows the device name.
    dlg.editMqttTopicPrefix->setText("farm/grid");
    dlg.editDeviceName->setText("Barn 3");
    EXPECT_EQ(dlg.editMqttTopicPrefix->text(), "farm/grid");

    // A stored prefix counts as typed and is not replaced when the device name changes.
    WriteIniString("MQTT", "Topic Prefix", "site/meter");
    TfrmSettings stored(FHost);
    Open(stored);
    stored.editDeviceName->setText("Shed");
    EXPECT_EQ(stored.editMqttTopicPrefix->text(), "site/meter");
}

TEST_F(TfrmSettingsTest, ThePasswordAndCAPickersStartAtTheirFilesFolder) {
    std::filesystem::create_directory(FDir.Path() / "secrets");
    const QString secrets = FDirText + "/secrets";
    // Enabled and TLS are both on, so both picker buttons can be clicked.
    WriteIniString("MQTT", "Enabled", "1");
    WriteIniString("MQTT", "Use TLS", "1");
    WriteIniString("MQTT", "Password File", (secrets + "/old").toStdString());
    struct {
        // Pointers to members let one loop drive both the password picker and the CA picker.
        QPushButton* TfrmSettings::*button;
        QLineEdit* TfrmSettings::*edit;
        const char* title;
        QStringList filters;
    } pickers[] = {
        {&TfrmSettings::btnMqttPasswordFile,
         &TfrmSettings::editMqttPasswordFile,
         "MQTT password file",
         {"All files (*)"}},
        {&TfrmSettings::btnMqttCAFile,
         &TfrmSettings::editMqttCAFile,
         "CA certificate file",
         {"Certificates (*.crt *.pem)", "All files (*)"}},
    };
    for (const auto& picker : pickers) {
        TfrmSettings dlg(FHost);
        Open(dlg);
        (dlg.*picker.edit)->setText(secrets + "/old");
        // The name is numbered by the dialogs shown so far, so the two pickers choose different
        // files.
        const QString chosen = secrets + "/mqtt-" + QString::number(FModals.FileDialogs());
        WriteWholeFile(chosen.toStdString(), "secret\n");
        FModals.ChooseFile(chosen);
        (dlg.*picker.button)->click();
        EXPECT_EQ(FModals.FileDialogTitle(), picker.title);
        // The box names a file that does not exist, but its folder does, and the picker opens
        // there.
        EXPECT_EQ(FModals.FileDialogFolder(), secrets) << picker.title;
        EXPECT_EQ(FModals.FileDialogFilters(), picker.filters) << picker.title;
        EXPECT_EQ((dlg.*picker.edit)->text(), chosen) << picker.title;

        FModals.ChooseFile({}); // cancelled: the box keeps its text
        (dlg.*picker.button)->click();
        EXPECT_EQ((dlg.*picker.edit)->text(), chosen) << picker.title;
    }
}
