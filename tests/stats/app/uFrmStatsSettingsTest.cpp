/*
 * Checks the settings dialog: its defaults read from the settings file, the check of each box when
 * OK is pressed, what is written on acceptance, and the two folder browse buttons. Tests build the
 * dialog directly and press its buttons while a TModalCloser records, and closes, any message box
 * or file dialog opened meanwhile. After a refusal the fixture records the page shown and the box
 * focused, and tests read these right after the call. A refusal must leave the settings file
 * unchanged.
 */
#include "uFrmStatsSettings.h"

#include "ModalCloser.h"
#include "StatsAppFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The exact texts shown when a run time, a bin count or either threshold is refused; tests compare
// the whole message.
const char* const RunTimeMessage = "Run time must be in HH:MM format (e.g. 00:05).";
const char* const BinsMessage = "Bins must be a number between 2 and 200.";
const char* const RocofMessage = "ROCOF threshold must be a positive number (e.g. 0.001).";
const char* const DeltaMessage = "Delta threshold must be a positive number (e.g. 0.010).";

class StatsSettingsFixture : public StatsAppFixture {
protected:
    // Sets one box of a dialog filled from the settings file, presses OK, and tells what
    // happened: "" when the dialog closed with OK, else the one message shown.
    std::string OkWith(QLineEdit* TfrmStatsSettings::*edit, const QString& text) {
        // A fresh dialog on each call means every other box holds the file's value, so only the
        // box picked by the member pointer can cause a refusal.
        TfrmStatsSettings dialog;
        (dialog.*edit)->setText(text);
        return PressOk(dialog);
    }

    // Clicks OK under a closer, and at most one box may appear. Acceptance must show none and
    // returns "". A refusal records the page and focus before returning the message, or "(no
    // message)" if the dialog stayed open silently.
    std::string PressOk(TfrmStatsSettings& dialog) {
        TModalCloser closer;
        dialog.btnOK->click();
        EXPECT_LE(closer.Texts().size(), 1);
        if (dialog.result() == QDialog::Accepted) {
            EXPECT_TRUE(closer.Texts().isEmpty());
            return "";
        }
        // Object names are compared, for example tabSchedule or tabHistogram.
        FPage = dialog.PageControl1->currentWidget()->objectName().toStdString();
        // focusWidget can be null, and then the focus is recorded as empty.
        FFocus = dialog.focusWidget() ? dialog.focusWidget()->objectName().toStdString() : "";
        return closer.Texts().isEmpty() ? "(no message)" : closer.Texts().front().toStdString();
    }

    // Both fields are overwritten only on refusal, so after an acceptance they still hold older
    // values and must not be read.
    std::string FPage;  // the page shown after a refusal
    std::string FFocus; // the box focused after a refusal
};

} // namespace

// The dialog opens on the Files page of three. The directories come from the fixture, and the
// other boxes show the default values.
TEST_F(StatsSettingsFixture, ReadsTheFileWithItsDefaults) {
    TfrmStatsSettings dialog;
    EXPECT_EQ(dialog.windowTitle(), "Ondrix Stats Settings");
    EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.tabFiles);
    EXPECT_EQ(dialog.PageControl1->count(), 3);
    EXPECT_EQ(dialog.editDataDir->text().toStdString(), DataDir());
    EXPECT_EQ(dialog.editStatsDir->text().toStdString(), StatsDir());
    EXPECT_EQ(dialog.editLogSuffix->text(), "0,Vavuvava,Ondrix #3,ACME");
    EXPECT_EQ(dialog.editRunTime->text(), "00:05");
    EXPECT_EQ(dialog.editBins->text(), "20");
    EXPECT_EQ(dialog.editROCOFThreshold->text(), "0.001");
    EXPECT_EQ(dialog.editDeltaThreshold->text(), "0.010");
    EXPECT_GE(dialog.width(), 460);
    EXPECT_GE(dialog.height(), 330);
}

// 7:5 is accepted and stored as typed. The refused values cover hour 24, minute 60, a missing or
// extra part, a sign, empty text and letters; each refusal leaves 7:5 in the file and returns to
// the Schedule page with the run time focused.
TEST_F(StatsSettingsFixture, RunTimes) {
    EXPECT_EQ(OkWith(&TfrmStatsSettings::editRunTime, "7:5"), "");
    EXPECT_EQ(ReadIniString("Stats", "run time", ""), "7:5");
    for (const char* refused : {"24:00", "12:60", "12", "12:30:00", "-1:30", "", "ab:cd"}) {
        EXPECT_EQ(OkWith(&TfrmStatsSettings::editRunTime, refused), RunTimeMessage) << refused;
        EXPECT_EQ(FPage, "tabSchedule") << refused;
        EXPECT_EQ(FFocus, "editRunTime") << refused;
    }
    EXPECT_EQ(ReadIniString("Stats", "run time", ""), "7:5");
}

// Bins are accepted at both ends, 2 and 200, and refused outside them or when not whole.
// Thresholds must be positive numbers, and exponent form is allowed.
TEST_F(StatsSettingsFixture, BinsAndThresholds) {
    struct TCase {
        QLineEdit* TfrmStatsSettings::*Edit;
        const char* Text;
        const char* Message; // "" accepted
        const char* Focus;
    };
    const TCase cases[] = {
        {&TfrmStatsSettings::editBins, "2", "", ""},
        {&TfrmStatsSettings::editBins, "200", "", ""},
        {&TfrmStatsSettings::editBins, "1", BinsMessage, "editBins"},
        {&TfrmStatsSettings::editBins, "201", BinsMessage, "editBins"},
        {&TfrmStatsSettings::editBins, "20.5", BinsMessage, "editBins"},
        {&TfrmStatsSettings::editROCOFThreshold, "0.5", "", ""},
        {&TfrmStatsSettings::editROCOFThreshold, "0", RocofMessage, "editROCOFThreshold"},
        {&TfrmStatsSettings::editROCOFThreshold, "-0.001", RocofMessage, "editROCOFThreshold"},
        {&TfrmStatsSettings::editROCOFThreshold, "abc", RocofMessage, "editROCOFThreshold"},
        // Read back with '.', so a decimal comma would silently mean the default.
        {&TfrmStatsSettings::editROCOFThreshold, "0,002", RocofMessage, "editROCOFThreshold"},
        {&TfrmStatsSettings::editDeltaThreshold, "1e-2", "", ""},
        {&TfrmStatsSettings::editDeltaThreshold, "0", DeltaMessage, "editDeltaThreshold"},
        {&TfrmStatsSettings::editDeltaThreshold, "-1", DeltaMessage, "editDeltaThreshold"},
        {&TfrmStatsSettings::editDeltaThreshold, "x", DeltaMessage, "editDeltaThreshold"},
    };
    // A non-empty Message means a refusal is expected, and only then are the page and focus
    // checked.
    for (const TCase& c : cases) {
        EXPECT_EQ(OkWith(c.Edit, c.Text), c.Message) << c.Text;
        if (*c.Message) {
            EXPECT_EQ(FPage, "tabHistogram") << c.Text;
            EXPECT_EQ(FFocus, c.Focus) << c.Text;
        }
    }
    // The file holds the last accepted value for each box: 200 after 2, 0.5 and 1e-2.
    EXPECT_EQ(ReadIniString("Histogram", "Bins", ""), "200");
    EXPECT_EQ(ReadIniString("Histogram", "ROCOF Threshold", ""), "0.5");
    EXPECT_EQ(ReadIniString("Histogram", "Delta Threshold", ""), "1e-2");
}

// Text made only of blanks is refused like empty text, on the Files page. Blanks around a value
// pass and are trimmed before the value is stored.
TEST_F(StatsSettingsFixture, BlankTextsAreRefusedAndSurroundingBlanksPass) {
    struct TCase {
        QLineEdit* TfrmStatsSettings::*Edit;
        const char* Message;
        const char* Focus;
    };
    for (const TCase& c :
         {TCase{&TfrmStatsSettings::editDataDir, "Data directory cannot be empty.", "editDataDir"},
          TCase{&TfrmStatsSettings::editStatsDir, "Stats output directory cannot be empty.",
                "editStatsDir"},
          TCase{&TfrmStatsSettings::editLogSuffix, "Log filename suffix cannot be empty.",
                "editLogSuffix"}}) {
        EXPECT_EQ(OkWith(c.Edit, "   \t "), c.Message);
        EXPECT_EQ(FPage, "tabFiles");
        EXPECT_EQ(FFocus, c.Focus);
        EXPECT_EQ(OkWith(c.Edit, ""), c.Message);
    }
    // Surrounding blanks pass; the settings file keeps no blanks around a value.
    EXPECT_EQ(OkWith(&TfrmStatsSettings::editStatsDir, "  /srv/stats  "), "");
    EXPECT_EQ(ReadIniString("Stats", "stats directory", ""), "/srv/stats");
}

// Four boxes on two pages are wrong while the Histogram page is shown. Only the log suffix,
// checked first, is reported; the dialog moves back to Files, and the file stays identical byte
// for byte.
TEST_F(StatsSettingsFixture, OnlyTheFirstProblemIsReportedAndNothingIsWritten) {
    const std::string before = ReadWholeFile(IniFile());
    TfrmStatsSettings dialog;
    dialog.editLogSuffix->setText(" ");
    dialog.editRunTime->setText("25:00");
    dialog.editBins->setText("0");
    dialog.editDeltaThreshold->setText("0");
    dialog.PageControl1->setCurrentWidget(dialog.tabHistogram);
    EXPECT_EQ(PressOk(dialog), "Log filename suffix cannot be empty.");
    EXPECT_EQ(FPage, "tabFiles");
    EXPECT_EQ(FFocus, "editLogSuffix");
    EXPECT_EQ(ReadWholeFile(IniFile()), before);
}

// Cancel writes nothing. OK stores each text as typed, so 03:15 keeps its leading zero and the
// stats directory keeps its trailing slash.
TEST_F(StatsSettingsFixture, OkWritesEveryTextAsTypedAndCancelNothing) {
    const std::string before = ReadWholeFile(IniFile());
    {
        TfrmStatsSettings dialog;
        dialog.editRunTime->setText("3:15");
        dialog.editBins->setText("40");
        dialog.btnCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(ReadWholeFile(IniFile()), before);

    TfrmStatsSettings dialog;
    dialog.editDataDir->setText("/data/hourly");
    dialog.editStatsDir->setText("/data/stats/");
    dialog.editLogSuffix->setText("1,Site,Dev,Co");
    dialog.editRunTime->setText("03:15");
    dialog.editBins->setText("40");
    dialog.editROCOFThreshold->setText("0.002");
    dialog.editDeltaThreshold->setText("0.020");
    EXPECT_EQ(PressOk(dialog), "");
    EXPECT_EQ(ReadIniString("Files", "csv directory", ""), "/data/hourly");
    EXPECT_EQ(ReadIniString("Stats", "stats directory", ""), "/data/stats/");
    EXPECT_EQ(ReadIniString("Files", "log filename suffix", ""), "1,Site,Dev,Co");
    EXPECT_EQ(ReadIniString("Stats", "run time", ""), "03:15");
    EXPECT_EQ(ReadIniString("Histogram", "Bins", ""), "40");
    EXPECT_EQ(ReadIniString("Histogram", "ROCOF Threshold", ""), "0.002");
    EXPECT_EQ(ReadIniString("Histogram", "Delta Threshold", ""), "0.020");
}

// Pointing the settings file into a folder that does not exist makes the write fail. The message
// names the path, and PressOk returns it only because the dialog was not accepted.
TEST_F(StatsSettingsFixture, FailedWriteIsShownAndTheDialogStaysOpen) {
    TfrmStatsSettings dialog;
    SetIniFileNameOverride(FTemp.File("missing-folder/ondrix-stats.ini"));
    EXPECT_EQ(PressOk(dialog),
              "Unable to write to " + FTemp.File("missing-folder/ondrix-stats.ini"));
}

TEST_F(StatsSettingsFixture, EachFolderBoxHasABrowseButtonThatPicksIntoIt) {
    std::filesystem::create_directories(FTemp.Path() / "picked");
    std::filesystem::create_directories(StatsDir());
    const QString picked = QString::fromStdString(FTemp.File("picked"));
    TfrmStatsSettings dialog;
    dialog.show();
    QApplication::processEvents();
    // Each case pairs a box with its button, the file dialog's title and the folder it should
    // start in.
    const struct {
        QLineEdit* edit;
        QPushButton* browse;
        const char* title;
        std::string startsAt;
    } cases[] = {
        {dialog.editDataDir, dialog.btnBrowseDataDir, "Locate data directory", DataDir()},
        {dialog.editStatsDir, dialog.btnBrowseStatsDir, "Locate stats output directory",
         StatsDir()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_NE(c.browse, nullptr);
        // The button text ends in a single ellipsis character, not three dots.
        EXPECT_EQ(c.browse->text(), QStringLiteral("Browse\u2026"));
        // Beside its box, on the same line.
        EXPECT_GE(c.browse->x(), c.edit->geometry().right());
        EXPECT_TRUE(c.browse->geometry().intersects(
            QRect(0, c.edit->y(), dialog.width(), c.edit->height())));

        const QString before = c.edit->text();
        TModalCloser closer;
        c.browse->click(); // cancelled: the box keeps its text
        EXPECT_EQ(closer.FileDialogs(), 1);
        EXPECT_EQ(closer.FileDialogTitle(), c.title);
        // The folder reported by the file dialog lacks the trailing slash that DataDir and
        // StatsDir carry, so one is added before comparing.
        EXPECT_EQ(closer.FileDialogFolder() + "/", QString::fromStdString(c.startsAt));
        EXPECT_EQ(c.edit->text(), before);
        // After ChooseFile, the next file dialog returns the picked folder, and the box must then
        // hold it.
        closer.ChooseFile(picked);
        c.browse->click();
        EXPECT_EQ(c.edit->text(), picked);
    }
}
