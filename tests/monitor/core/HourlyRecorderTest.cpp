// Hourly data files: names, line layout, byte-order mark, roll-over, failures.
#include "HourlyRecorder.h"
#include "MonitorCoreFixture.h"

#include "DateTimeFormat.h"
#include "NumberFormat.h"

#include <filesystem>
#include <random>

namespace {

class HourlyRecorderTest : public MonitorCoreFixture {
protected:
    // Builds the expected path from a "yymmdd,hhnn" prefix such as "250309,1400", then ",0," and
    // the three [Comnames] values the fixture's settings give by default.
    std::string DefaultFile(const char* dateHour) const {
        return FDir.Dir() + dateHour + ",0,Vavuvava,Ondrix #1,ACME.csv";
    }
    // Only .csv entries are kept, and the names are sorted so that comparisons do not depend on
    // the order the directory is iterated in.
    std::vector<std::string> CsvFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FDir.Path()))
            if (entry.path().extension() == ".csv")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(HourlyRecorderTest, FileNameFollowsTheComnamesPattern) {
    Load();
    EXPECT_EQ(FCore->GetHourlyFileName(), DefaultFile("250309,1400"));
    // The three names are read from the file at every call.
    WriteIni("[Comnames]\nLocation=Site 7\nDevice Name=Rec, B\nCompany=Grid Co\n");
    // The comma inside "Rec, B" is copied into the name unchanged, so the name can hold more
    // comma-separated fields than there are parts.
    EXPECT_EQ(FCore->GetHourlyFileName(), FDir.Dir() + "250309,1400,0,Site 7,Rec, B,Grid Co.csv");
    // At 00:59:59.999 on 1 December 2031 the name is "311201,0000", which is still the 00 hour one
    // millisecond before 01:00.
    FClock.SetUTC(EncodeDateTime({2031, 12, 1, 0, 59, 59, 999}));
    EXPECT_EQ(FCore->GetHourlyFileName(), FDir.Dir() + "311201,0000,0,Site 7,Rec, B,Grid Co.csv");
}

TEST_F(HourlyRecorderTest, ControlCharactersInTheNamesBecomeUnderscoresWithAWarning) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded "\0" inside the std::string; a plain literal would end at
    // the NUL. Splitting "Box\0" from "7" stops the compiler reading "\07" as one octal escape.
    WriteIni("[Comnames]\nLocation=Yard\x1B[2J\nDevice Name=Box\0"
             "7\nCompany=ACME\n"s);
    FCore->LoadSettings();
    // A NUL no longer cuts the name short, an ESC no longer reaches the directory.
    EXPECT_EQ(FCore->GetHourlyFileName(), FDir.Dir() + "250309,1400,0,Yard_[2J,Box_7,ACME.csv");
    // One warning for each setting that holds control characters; Company is clean and adds none.
    EXPECT_EQ(FView.Warnings,
              (std::vector<std::string>{
                  "The setting \"Location\" in section [Comnames] holds control characters; file "
                  "names use \"_\" in their place.",
                  "The setting \"Device Name\" in section [Comnames] holds control characters; "
                  "file names use \"_\" in their place."}));
}

TEST_F(HourlyRecorderTest, FileNameUsesLocalTimeWhenUtcIsOff) {
    // The clock starts at 23:30 UTC on 9 March with a local offset of 2.0. The expected name
    // "250310,0100" is therefore 01:30 local on the next day, cut down to its hour.
    TManualClock clock(EncodeDateTime({2025, 3, 9, 23, 30, 0, 0}), 2.0);
    SetClock(&clock);
    Load("Use UTC=0\n");
    EXPECT_EQ(FCore->GetHourlyFileName(), DefaultFile("250310,0100"));
    // Puts the fixture's clock back before the local clock goes out of scope, so the core is not
    // left pointing at a destroyed object.
    SetClock(&FClock);
}

// Field rules shown by the cases: a zero or negative voltage drops the voltage field, giving four
// fields. A positive 0.04 V is kept as "0.0". -0.0004 prints as "0.000" with no minus sign, and
// 0.00006 rounds up to "0.0001".
TEST_F(HourlyRecorderTest, DataLineLayouts) {
    const TDateTime t = EncodeDateTime({2025, 3, 9, 14, 3, 7, 250});
    struct TCase {
        float F, V, D, R;
        const char* Line;
    } const cases[] = {
        {59.998f, 120.3f, -0.004f, 0.0012f, "14:03:07.250,59.998,120.3,-0.004,0.0012"},
        {60.001f, 0.0f, 0.002f, -0.0003f, "14:03:07.250,60.001,0.002,-0.0003"},
        {60.001f, -3.0f, 0.0f, 0.0f, "14:03:07.250,60.001,0.000,0.0000"},
        {20.0f, 0.04f, -0.0004f, 0.00006f, "14:03:07.250,20.000,0.0,0.000,0.0001"},
    };
    TFormatSettings comma;
    comma.DecimalSeparator = ",";
    comma.TimeSeparator = ".";
    // Every case runs under the default format and under a user format with a comma decimal and a
    // period time separator, and must give the same text both times.
    for (const TFormatSettings& fs : {TFormatSettings{}, comma}) {
        SetUserFormat(fs);
        for (const TCase& c : cases)
            EXPECT_EQ(THourlyRecorder::FormatDataLine(t, c.F, c.V, c.D, c.R), c.Line)
                << "user separator '" << fs.DecimalSeparator << "'";
    }
}

// The line is made without pictures for speed; it must stay the text the pictures give.
TEST_F(HourlyRecorderTest, DataLineIsWhatTheTimeAndNumberPicturesGive) {
    // A fixed seed makes the 20000 draws the same on every run, so a failing value can be
    // reproduced.
    std::mt19937 random(91);
    std::uniform_real_distribution<double> day(45000, 47000);
    std::normal_distribution<float> freq(60.0f, 0.05f), volt(120.0f, 8.0f), delta(0, 0.02f),
        slope(0, 0.002f);
    const TFormatSettings& fs = MachineFormat();
    for (int i = 0; i < 20000; ++i) {
        const TDateTime t = day(random);
        // Every third reading gets v = 0 to exercise the four-field layout. The other readings go
        // through the five-field branch checked below by v > 0.
        const float f = freq(random), v = i % 3 == 0 ? 0 : volt(random), D = delta(random),
                    R = slope(random);
        std::string expected =
            FormatDateTime("hh:nn:ss.zzz", t, fs) + "," + FormatFloat("#.000", f, fs);
        if (v > 0)
            expected += "," + FormatFloat("0.0", v, fs);
        expected += "," + FormatFloat("0.000", D, fs) + "," + FormatFloat("0.0000", R, fs);
        // ASSERT stops at the first mismatch instead of reporting thousands of failures.
        ASSERT_EQ(THourlyRecorder::FormatDataLine(t, f, v, D, R), expected);
    }
}

// The first packet is written at 14:03:07.250 and the second 167 ms later at .417. The file starts
// with the three-byte UTF-8 byte-order mark, and each line ends in CR LF.
TEST_F(HourlyRecorderTest, FourAndFiveFieldLinesShareOneFileWithOneByteOrderMark) {
    Load();
    FCore->ProcessPacket("150000");
    FClock.AdvanceMs(167);
    FCore->ProcessPacket("150005,100553"); // 59.998 Hz, 230.0 V
    const std::string file = DefaultFile("250309,1400");
    EXPECT_EQ(FCore->CurrentFilename(), file);
    const std::string bytes = ReadWholeFile(file);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF"
                     "14:03:07.250,60.000,0.000,0.0000\r\n"
                     "14:03:07.417,59.998,230.0,0.000,0.0000\r\n");
    // An existing file is appended to without a second mark.
    FCore->BeginRun();
    FCore->ProcessPacket("150000");
    const std::string again = ReadWholeFile(file);
    // rfind gives 0 only when the last occurrence of the mark is at offset 0, so the appended run
    // left exactly one mark, at the start.
    EXPECT_EQ(again.rfind("\xEF\xBB\xBF"), 0u);
    EXPECT_EQ(ReadFileLines(file).size(), 3u);
}

// Data lines always use the point and the colon, while the on-screen read-out follows the user's
// comma format ("60,002").
TEST_F(HourlyRecorderTest, DataLinesKeepPointAndColonWhateverTheUsersFormat) {
    TFormatSettings fs;
    fs.DecimalSeparator = ",";
    fs.TimeSeparator = ".";
    SetUserFormat(fs);
    Load();
    FCore->ProcessPacket("149995,52467");
    EXPECT_EQ(ReadFileLines(FCore->CurrentFilename()),
              std::vector<std::string>{"14:03:07.250,60.002,120.0,0.000,0.0000"});
    EXPECT_EQ(FView.Readouts[TReadout::Freq], "60,002");
}

// The first reading is at 23:59:59.900. 170 ms later it is 00:00:00.070 on 10 March, so both the
// hour and the date part of the file name change.
TEST_F(HourlyRecorderTest, RollOverAtMidnightMovesToTheNextDaysFile) {
    FClock.SetUTC(EncodeDateTime({2025, 3, 9, 23, 59, 59, 900}));
    Load();
    FCore->ProcessPacket("150000");
    EXPECT_EQ(FCore->PrevHour(), "23");
    FClock.AdvanceMs(170); // 00:00:00.070 on 10 March
    FCore->ProcessPacket("150000");
    EXPECT_EQ(FCore->PrevHour(), "00");
    EXPECT_EQ(ReadFileLines(DefaultFile("250309,2300")),
              std::vector<std::string>{"23:59:59.900,60.000,0.000,0.0000"});
    EXPECT_EQ(ReadFileLines(DefaultFile("250310,0000")),
              std::vector<std::string>{"00:00:00.070,60.000,0.000,0.0000"});
}

// Settings rewritten mid-run are ignored until BeginRun starts a new run; the next reading then
// works the name out again from the new Location.
TEST_F(HourlyRecorderTest, FirstReadingOfARunWorksTheNameOutAfresh) {
    Load();
    FCore->ProcessPacket("150000");
    WriteIni("[Comnames]\nLocation=Elsewhere\n");
    FCore->ProcessPacket("150000"); // same hour, same run: same file
    EXPECT_EQ(FCore->CurrentFilename(), DefaultFile("250309,1400"));
    FCore->BeginRun();
    FCore->ProcessPacket("150000");
    EXPECT_EQ(FCore->CurrentFilename(), FDir.Dir() + "250309,1400,0,Elsewhere,Ondrix #1,ACME.csv");
    // The first file keeps the two lines written under the old name.
    EXPECT_EQ(ReadFileLines(DefaultFile("250309,1400")).size(), 2u);
    EXPECT_EQ(ReadFileLines(FCore->CurrentFilename()).size(), 1u);
}

// The start is 14:59:59.950, and +100 ms crosses into the 15 hour. CurrentFilename follows the
// hour even though no file is written.
TEST_F(HourlyRecorderTest, RecordingOffWritesNothingButFollowsTheHour) {
    FClock.SetUTC(EncodeDateTime({2025, 3, 9, 14, 59, 59, 950}));
    Load("Recording Off=1\n");
    FCore->ProcessPacket("150000");
    FClock.AdvanceMs(100);
    FCore->ProcessPacket("150000");
    EXPECT_TRUE(CsvFiles().empty());
    EXPECT_EQ(FCore->CurrentFilename(), DefaultFile("250309,1500"));
    // Recording switched on later goes on in the file of the then current hour.
    WriteIni("");
    FCore->ApplySettings();
    FCore->ProcessPacket("150000");
    EXPECT_EQ(CsvFiles(), std::vector<std::string>{"250309,1500,0,Vavuvava,Ondrix #1,ACME.csv"});
}

// A directory is created where the hourly file should be, so that every open of it fails.
TEST_F(HourlyRecorderTest, UnwritableFileIsLoggedOnceItsReadingsWaitAndThePipelineGoesOn) {
    Load();
    // A directory where the hourly file should be: every open fails, even for root.
    std::filesystem::create_directory(DefaultFile("250309,1400"));
    FCore->ProcessPacket("150000");
    FClock.AdvanceMs(167);
    FCore->ProcessPacket("149995");
    std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 1u); // once, not per reading
    EXPECT_EQ(Message(log[0]).rfind("File write error: ", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("250309,1400"), std::string::npos) << "names the file";
    // Both failed readings wait in the pending queue while the packet counts, the discard count,
    // the online timer and the read-out carry on as usual.
    EXPECT_EQ(FCore->PendingWrites().Waiting(), 2u);
    EXPECT_EQ(FCore->TotalPackets(), 2);
    EXPECT_EQ(FCore->DataDiscards(), 0);
    EXPECT_TRUE(FCore->OnlineTimer().Enabled());
    EXPECT_EQ(FView.Readouts[TReadout::Freq], "60.000");

    // The file can be written again: the kept readings go in first, in order.
    std::filesystem::remove(DefaultFile("250309,1400"));
    // The third reading is stamped 14:03:08.417, one second after .417, which is the RetryMs wait.
    // It is written after the two kept readings, in arrival order.
    FClock.AdvanceMs(TPendingWrites::RetryMs);
    FCore->ProcessPacket("150005");
    const std::vector<std::string> lines = ReadFileLines(DefaultFile("250309,1400"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 19), "14:03:07.250,60.000");
    EXPECT_EQ(lines[1].substr(0, 19), "14:03:07.417,60.002");
    EXPECT_EQ(lines[2].substr(0, 19), "14:03:08.417,59.998");
    log = LogLines();
    ASSERT_EQ(log.size(), 2u);
    // The message counts one failure although two readings failed, and it counts the three lines
    // written once the file could be opened.
    EXPECT_EQ(Message(log[1]),
              "Data files written again after 1 failure (3 waiting lines written, 0 dropped).");
}

// Capacity is one hour of readings: 10 cycles per sample gives 6 readings/s × 3600 = 21600, and 1
// cycle gives 60 × 3600 = 216000.
TEST_F(HourlyRecorderTest, AtMostAnHourOfReadingsWaits) {
    Load("Cycles per sample=10\n");
    EXPECT_EQ(FCore->PendingWritesCapacity(), 21600u); // 6 readings a second
    Load("Cycles per sample=1\n");
    EXPECT_EQ(FCore->PendingWritesCapacity(), 216000u);
    EXPECT_EQ(FCore->PendingWrites().Capacity(), 216000u);
}

// Three packets are all counted while the directory stays missing. There is one warning, not one
// per packet, and the directory is not created.
TEST_F(HourlyRecorderTest, MissingDataDirectoryNeverStopsThePipeline) {
    WriteIni("[General]\nData Directory=" + FDir.File("gone") + "\n", false);
    FCore->LoadSettings();
    FCore->BeginRun();
    for (int i = 0; i < 3; ++i)
        FCore->ProcessPacket("150000");
    EXPECT_EQ(FCore->TotalPackets(), 3);
    EXPECT_EQ(FView.Warnings, std::vector<std::string>{"Data directory does not exist!"});
    EXPECT_FALSE(std::filesystem::exists(FDir.File("gone")));
}

} // namespace
