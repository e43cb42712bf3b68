/*
 * Exercises TIniFile's parsing and in-place editing, the naming of the settings file beside the
 * program, and the IniFunctions layer that reads and writes that file on disk. The fixture points
 * every IniFunctions call at ondrix.ini inside the temporary folder FDir through
 * SetIniFileNameOverride, and clears the override afterwards. The disk tests cover a missing or
 * garbage file, failed writes and what they leave behind, writes through a symbolic link that keep
 * the file's mode, and creating the per-user folder.
 */
#include "IniFile.h"
#include "FileSizeLimit.h"
#include "IniFunctions.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

TEST(IniFile, ReadsHandWrittenFiles) {
    TIniFile ini;
    // The input mixes a byte-order mark, CRLF and LF endings, ';' and '#' comments, blanks around
    // names and values, and a line without '='. All of these must be got past by the lookups
    // below.
    ini.Parse("\xEF\xBB\xBF; written by hand\r\n"
              "[General]\r\n"
              "Plot Every=\r\n"
              "  Cycles per sample = 8 \r\n"
              "\n"
              "[VT df/dt]\n"
              "# another comment\n"
              "Slope=0.004\n"
              "garbage line without equals\n");
    // A key with nothing after '=' is present with an empty value, unlike a missing key, which
    // gives nullopt. Section and key names match regardless of case.
    EXPECT_EQ(ini.Get("general", "PLOT EVERY"), std::optional<std::string>(""));
    EXPECT_EQ(ini.Get("General", "cycles per sample"), std::optional<std::string>("8"));
    EXPECT_EQ(ini.Get("vt DF/DT", "slope"), std::optional<std::string>("0.004"));
    // Slope lives under [VT df/dt], so General does not have it: keys belong to their section.
    EXPECT_EQ(ini.Get("General", "Slope"), std::nullopt);
    EXPECT_EQ(ini.Get("Missing", "Slope"), std::nullopt);
}

TEST(IniFile, RepeatedByteOrderMarksDoNotHideTheFirstSection) {
    for (const char* marks :
         {"\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"}) {
        TIniFile ini;
        // One, two and three marks are tried; the count in the failure message is the prefix
        // length divided by three bytes per mark.
        ini.Parse(std::string(marks) + "[General]\r\nCom port=/dev/ttyUSB0\r\n");
        EXPECT_EQ(ini.Get("General", "Com port"), std::optional<std::string>("/dev/ttyUSB0"))
            << std::string(marks).size() / 3 << " marks";
    }
}

TEST(IniFile, SetKeepsCommentsAndOrder) {
    TIniFile ini;
    ini.Parse("; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
    // The key keeps its original spelling "x" and only takes the new value, as the expected text
    // shows.
    ini.Set("a", "X", "10");  // existing key, other case
    ini.Set("A", "z", "3");   // new key in existing section
    ini.Set("C/D", "w", "4"); // new section
    // Serialise writes CRLF here though the input used LF. The new key lands after x, before the
    // blank line, and the new section goes at the end.
    EXPECT_EQ(ini.Serialise(),
              "; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C/D]\r\nw=4\r\n");
}

struct TIniNameCase {
    const char* Program;
    TIniProgram Kind;
    const char* Expected;
};

TEST(IniFileNameBeside, LowerCasesOnlyTheFileName) {
    const TIniNameCase cases[] = {
        {"/opt/Grid/Ondrix", TIniProgram::Monitor, "/opt/Grid/ondrix.ini"},
        {"/opt/Grid/Ondrix.EXE", TIniProgram::Monitor, "/opt/Grid/ondrix.ini"},
        {"/opt/x.y/ondrix", TIniProgram::Monitor, "/opt/x.y/ondrix.ini"},
        {"/opt/bin/ondrix-stats", TIniProgram::Stats, "/opt/bin/ondrix-stats.ini"},
        {"/opt/Tools/OndrixStats.EXE", TIniProgram::Stats, "/opt/Tools/ondrixstats.ini"},
        // A folder whose name holds ".exe" must not move the settings file.
        {"/opt/x.exe/ondrix-stats", TIniProgram::Stats, "/opt/x.exe/ondrix-stats.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniFileNameBeside(c.Program, c.Kind), c.Expected) << c.Program;
}

class IniFunctionsTest : public ::testing::Test {
protected:
    // TearDown sets the override back to empty so it does not carry into later tests.
    void SetUp() override { SetIniFileNameOverride(FDir.File("ondrix.ini")); }
    void TearDown() override { SetIniFileNameOverride(""); }
    TTempDir FDir;
};

TEST_F(IniFunctionsTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    // No file exists yet, so the default comes back.
    EXPECT_EQ(ReadIniString("General", "Plot Every", "1"), "1");
    WriteIniString("General", "Plot Every", "");
    EXPECT_EQ(ReadIniString("GENERAL", "plot every", "1"), "");
    WriteIniString("Window", "Top", "12");
    // The new file holds only what was written, in write order, with CRLF endings.
    EXPECT_EQ(ReadWholeFile(FDir.File("ondrix.ini")),
              "[General]\r\nPlot Every=\r\n[Window]\r\nTop=12\r\n");
}

TEST_F(IniFunctionsTest, GarbageFileGivesDefaults) {
    WriteWholeFile(FDir.File("ondrix.ini"), std::string("\x01\x02\xff\xfe=[[\n==\n[", 12));
    // Nothing usable can be read from the garbage, so the default comes back instead of an error.
    EXPECT_EQ(ReadIniString("General", "Base Frequency", "60"), "60");
}

TEST_F(IniFunctionsTest, FailedWriteNamesTheFile) {
    // A file named "plain" makes "plain/ondrix.ini" impossible, and "missing/dir" lacks whole
    // folders. Both writes must raise EIniWriteError naming the full path.
    WriteWholeFile(FDir.File("plain"), "a file where a folder should be");
    const char* const cases[] = {"missing/dir/ondrix.ini", "plain/ondrix.ini"};
    for (const char* relative : cases) {
        const std::string path = FDir.File(relative);
        SetIniFileNameOverride(path);
        try {
            WriteIniString("General", "Top", "1");
            ADD_FAILURE() << "no error raised for " << relative;
        } catch (const EIniWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        }
        EXPECT_FALSE(std::filesystem::exists(path)) << relative;
    }
    // The failed write must not have created even the first folder of the missing path.
    EXPECT_FALSE(std::filesystem::exists(FDir.File("missing")));
}

TEST_F(IniFunctionsTest, WritesGoThroughALinkAndKeepTheModeOrFailWithTheOldFileWhole) {
    const std::string real = FDir.File("real.ini");
    WriteWholeFile(real, "[Stats]\r\nrun time=00:05\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // ondrix.ini is a relative link to real.ini beside it. Writes must change the target and leave
    // the link itself in place.
    std::filesystem::create_symlink("real.ini", FDir.File("ondrix.ini"));

    // Both keys go in one call: run time is replaced where it stands and the new key is appended
    // after it.
    WriteIniStrings({{"Stats", "last run date", "2026-04-21"}, {"Stats", "run time", "01:00"}});
    EXPECT_TRUE(std::filesystem::is_symlink(FDir.File("ondrix.ini")));
    EXPECT_EQ(ReadWholeFile(real), "[Stats]\r\nrun time=01:00\r\nlast run date=2026-04-21\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The rewritten file keeps mode 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const std::string before = ReadWholeFile(real);
    try {
        // With a TFileSizeLimit of the current size in scope, the longer rewrite must fail. The
        // error names the link path, and the target keeps its old content whole.
        TFileSizeLimit limit(before.size());
        WriteIniString("Stats", "stats directory", "/var/lib/ondrix/stats/");
        ADD_FAILURE() << "no error raised";
    } catch (const EIniWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + FDir.File("ondrix.ini"));
    }
    EXPECT_EQ(ReadWholeFile(real), before);
}

TEST_F(IniFunctionsTest, FirstWriteCreatesThePerUserFolder) {
    // XDG_CONFIG_HOME points into FDir while the test runs, and its old value or its absence is
    // restored at the end. The config/ondrix folder does not exist yet, so the write must create
    // it.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", FDir.File("config").c_str(), 1);
    const std::string path = FDir.File("config/ondrix/ondrix.ini");
    SetIniFileNameOverride(path);
    WriteIniString("Window", "Top", "5");
    EXPECT_EQ(ReadIniString("Window", "Top", "0"), "5");
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
