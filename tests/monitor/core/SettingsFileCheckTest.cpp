// What a reload refuses: a settings file that cannot be the monitor's, or one caught while
// it is being written.
#include "SettingsFileCheck.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// A smallest usable file, with CRLF line ends, a [General] section holding a Data Directory, and
// one further section.
const std::string Good = "[General]\r\nData Directory=/var/lib/ondrix/site1/\r\n"
                         "Base Frequency=50\r\n[Over Under]\r\nOver Trigger=50.05\r\n";

} // namespace

TEST(SettingsFileCheckTest, RefusesTextThatCannotBeTheMonitorsSettings) {
    struct TCase {
        std::string Text;
        const char* Problem; // a part of the reason; nullptr: accepted
    } const cases[] = {
        {Good, nullptr},
        {"; comment\n\n[general]\ndata directory=d\n", nullptr},
        {"", "it is empty"},
        {" \r\n\r\n", "it is empty"},
        {Good.substr(0, Good.find("Base Freq") + 9), "line 3 is no section"},
        {Good + std::string("\0\0\0", 3), "NUL"},
        {"[Over Under]\r\nOver Trigger=50.05\r\n", "no [General] section"},
        {"[Gener", "line 1 is no section"},
        {"[General]\r\nBase Frequency=50\r\n", "\"Data Directory\" in section [General]"},
        {"[General]\r\nData Directory=\r\n", "\"Data Directory\" in section [General]"},
    };
    for (const TCase& c : cases) {
        const std::string problem = SettingsFileProblem(c.Text);
        if (!c.Problem)
            EXPECT_EQ(problem, "") << c.Text;
        else
            EXPECT_NE(problem.find(c.Problem), std::string::npos) << c.Text << " -> " << problem;
    }
}

TEST(SettingsFileCheckTest, AReloadNeedsTwoEqualReadsOfAUsableFile) {
    // The two reads must be equal, so a second read with a line more is refused. A failed read on
    // either side is reported before content, and two equal empty reads reach the content check as
    // "it is empty".
    EXPECT_EQ(SettingsReloadProblem(Good, Good), "");
    EXPECT_NE(SettingsReloadProblem(Good, Good + "Hysteresis=0.1\r\n"), "");
    EXPECT_EQ(SettingsReloadProblem(std::nullopt, Good), "it cannot be read");
    EXPECT_EQ(SettingsReloadProblem(Good, std::nullopt), "it cannot be read");
    EXPECT_EQ(SettingsReloadProblem(std::string(), std::string()), "it is empty");
}

TEST(SettingsFileCheckTest, ReadsRegularFilesWhole) {
    TTempDir dir;
    const std::string file = dir.File("ondrix.ini");
    // A missing file and a folder both give an empty optional, and a regular file comes back
    // whole.
    EXPECT_FALSE(ReadSettingsFileText(file));
    WriteWholeFile(file, Good);
    EXPECT_EQ(ReadSettingsFileText(file), Good);
    EXPECT_FALSE(ReadSettingsFileText(dir.Dir())) << "a folder is no settings file";
}
