/*
 * Tests the record writer reached through the trigger bank. It covers monthly file names built
 * from the clock and the settings file, the byte order mark at the start of each new file,
 * CRLF-ended records, a log entry per record, retries through the pause hook, and that recording
 * off writes nothing. The fixture's pause hook records each wait instead of sleeping, so retry
 * counts are checked without delay.
 */
#include "TriggerFixture.h"

#include <filesystem>

namespace {

class TriggerRecordWriterTest : public TriggerFixture {
protected:
    TTriggerRecordWriter& Writer() { return FBank->RecordWriter(); }
};

TEST_F(TriggerRecordWriterTest, MonthlyNamesComeFromTheClockAndTheSettingsFile) {
    // A name is the data directory, a month stamp, then location, device and company from the
    // settings file and the given suffix. With no settings file, the default names apply.
    EXPECT_EQ(Writer().RecordFileName(",trigger.csv"), FDir.Dir() + TriggerFileName);
    EXPECT_EQ(Writer().RecordFileName(",volt_change.csv"), FDir.Dir() + VoltChangeFileName);
    // Read again at every use: a change of the names applies to the next record.
    WriteWholeFile(FDir.File("ondrix.ini"),
                   "[COMNAMES]\r\nlocation=North, Yard\r\nDevice Name=Box/7\r\nCompany=\r\n");
    // Section and key names match regardless of case, commas and slashes are kept, and an empty
    // Company stays empty.
    EXPECT_EQ(Writer().RecordFileName(",trigger.csv"),
              FDir.Dir() + "250301,0000,0,North, Yard,Box/7,,trigger.csv");
    // Control characters are the one thing not taken as they stand.
    WriteWholeFile(FDir.File("ondrix.ini"), "[Comnames]\r\nCompany=A\tB\x7F\r\n");
    // The tab and the DEL character each become "_".
    EXPECT_EQ(Writer().RecordFileName(",trigger.csv"),
              FDir.Dir() + "250301,0000,0,Vavuvava,Ondrix #1,A_B_,trigger.csv");
}

TEST_F(TriggerRecordWriterTest, MonthFollowsUseUTC) {
    // 31 March 2025 23:30 UTC is already April two hours east.
    TManualClock clock(EncodeDateTime({2025, 3, 31, 23, 30, 0, 0}), 2.0);
    // The local clock runs two hours east of UTC. The fixture clock is restored before the local
    // one goes out of scope.
    SetClock(&clock);
    EXPECT_EQ(Writer().RecordFileName(",trigger.csv").substr(FDir.Dir().size(), 4), "2503");
    FSettings.FUseUTC = false;
    EXPECT_EQ(Writer().RecordFileName(",trigger.csv").substr(FDir.Dir().size(), 4), "2504");
    SetClock(&FClock);
}

TEST_F(TriggerRecordWriterTest, NewFileStartsWithOneByteOrderMark) {
    Writer().WriteTriggerRecord("first");
    Writer().WriteTriggerRecord("second");
    // Only the first write adds the mark, and every record ends in CRLF.
    EXPECT_EQ(ReadWholeFile(FDir.File(TriggerFileName)), "\xEF\xBB\xBF"
                                                         "first\r\nsecond\r\n");
    // A file found empty gets the mark too.
    WriteWholeFile(FDir.File(VoltChangeFileName), "");
    Writer().WriteVoltChangeRecord("v");
    EXPECT_EQ(ReadWholeFile(FDir.File(VoltChangeFileName)), "\xEF\xBB\xBFv\r\n");
    EXPECT_EQ(Log(), (std::vector<std::string>{"Trigger: first", "Trigger: second",
                                               "Volt change trigger: v"}));
    // Successful writes never pause.
    EXPECT_TRUE(FPauses.empty());
}

TEST_F(TriggerRecordWriterTest, NewMonthStartsANewFile) {
    Writer().WriteTriggerRecord("march");
    // A new month sends the next record to a new file and leaves March's file unchanged.
    FClock.SetUTC(EncodeDateTime({2025, 4, 1, 0, 0, 1, 0}));
    Writer().WriteTriggerRecord("april");
    EXPECT_EQ(TriggerLines(), std::vector<std::string>{"march"});
    EXPECT_EQ(ReadWholeFile(FDir.File("250401,0000,0,Vavuvava,Ondrix #1,ACME,trigger.csv")),
              "\xEF\xBB\xBF"
              "april\r\n");
}

// One failure scenario per record file: which writer, its log prefix, its file name ending, and
// the final log line.
struct TFailureCase {
    const char* Name;
    bool VoltChange;
    const char* LogPrefix;
    const char* Ending;
    const char* NotWritten;
};

void PrintTo(const TFailureCase& c, std::ostream* os) {
    *os << c.Name;
}

class RecordWriteFailure : public TriggerRecordWriterTest,
                           public ::testing::WithParamInterface<TFailureCase> {
protected:
    void Write(const std::string& line) {
        if (GetParam().VoltChange)
            Writer().WriteVoltChangeRecord(line);
        else
            Writer().WriteTriggerRecord(line);
    }
};

// A missing data directory fails every attempt: five tries 200 ms apart, then the log
// says why and that the record is lost.
TEST_P(RecordWriteFailure, GivesUpAfterFiveAttempts) {
    // A data directory that does not exist.
    FSettings.FDataDirectory = FDir.Dir() + "missing/";
    Write("03/15/25,14:02:11,14:02:19,60.061,,Over 60.050");
    // Five attempts need only four pauses between them.
    EXPECT_EQ(FPauses, (std::vector<unsigned>{200, 200, 200, 200}));
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0],
              std::string(GetParam().LogPrefix) + "03/15/25,14:02:11,14:02:19,60.061,,Over 60.050");
    const std::string path =
        FDir.Dir() + "missing/250301,0000,0,Vavuvava,Ondrix #1,ACME" + GetParam().Ending;
    // The message must start with the attempt count and the path, followed by the system's error
    // text.
    EXPECT_EQ(log[1].rfind("File write failed after 5 attempts (" + path + "): ", 0), 0u) << log[1];
    EXPECT_NE(log[1].find("No such file or directory"), std::string::npos) << log[1];
    EXPECT_EQ(log[2], GetParam().NotWritten);
}

// Another program holding the file for a while: a later attempt succeeds and nothing but
// the record itself is logged.
TEST_P(RecordWriteFailure, WritesOnceTheFileIsFree) {
    const std::string path =
        FDir.Dir() + "250301,0000,0,Vavuvava,Ondrix #1,ACME" + GetParam().Ending;
    // A directory with the record's name blocks opening the file. Removing it at the second pause
    // lets the third attempt succeed.
    std::filesystem::create_directory(path); // nothing can open it for writing
    Writer().SetPause([&](unsigned ms) {
        FPauses.push_back(ms);
        if (FPauses.size() == 2)
            std::filesystem::remove(path);
    });
    Write("line");
    EXPECT_EQ(FPauses.size(), 2u);
    EXPECT_EQ(ReadWholeFile(path), "\xEF\xBB\xBFline\r\n");
    EXPECT_EQ(Log(), std::vector<std::string>{std::string(GetParam().LogPrefix) + "line"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecordWriteFailure,
    ::testing::Values(
        TFailureCase{"Trigger", false, "Trigger: ", ",trigger.csv",
                     "Trigger not written to file \xE2\x80\x94 see previous error."},
        TFailureCase{"VoltChange", true, "Volt change trigger: ", ",volt_change.csv",
                     "Volt change trigger not written to file \xE2\x80\x94 see previous error."}),
    [](const auto& info) { return std::string(info.param.Name); });

// Success returns true without pausing. A directory as the target fails all five attempts, which
// leaves four pauses.
TEST_F(TriggerRecordWriterTest, AppendLineToFileReportsTheOutcome) {
    EXPECT_TRUE(Writer().AppendLineToFile(FDir.File("a.csv"), "x"));
    EXPECT_FALSE(Writer().AppendLineToFile(FDir.Dir(), "x")); // a directory
    EXPECT_EQ(FPauses.size(), 4u);
}

// The grid row is added even when the record cannot be written.
TEST_F(TriggerRecordWriterTest, GridRowSurvivesAFailedWrite) {
    OnlyLevelTriggers();
    FSettings.FDataDirectory = FDir.Dir() + "missing/";
    // The event of 6000 ms outlasts the 5000 ms delay, so a record is due but its directory is
    // missing.
    Sample(60.06f, 0, 0);
    Sample(60.0f, 0, 6000);
    ASSERT_EQ(FView.Rows.size(), 1u);
    EXPECT_EQ(FView.Rows[0][5], "Over 60.050");
    EXPECT_EQ(Log().back(), "Trigger not written to file \xE2\x80\x94 see previous error.");
}

TEST_F(TriggerRecordWriterTest, NothingWhileRecordingIsOff) {
    FSettings.FRecordingOff = true;
    Writer().WriteTriggerRecord("x");
    Writer().WriteVoltChangeRecord("y");
    // No record file and no log file appear, since the log also lives in the temporary directory.
    EXPECT_TRUE(std::filesystem::is_empty(FDir.Path()));
}

} // namespace
