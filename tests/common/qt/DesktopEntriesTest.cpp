#include "DesktopEntries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadDesktopEntry(const std::string& name) {
    std::ifstream in(std::string(ONDRIX_SOURCE_DIR) + "/packaging/applications/" + name +
                     ".desktop");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The name each program gives its windows is that of a desktop entry the package installs,
// and that entry starts the same program.
TEST(DesktopEntriesTest, EachProgramNamesTheEntryThatStartsIt) {
    const struct {
        const char* entry;
        const char* exec;
    } cases[] = {{MonitorDesktopEntry, "Exec=ondrix\n"},
                 {StatsDesktopEntry, "Exec=ondrix-stats\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string text = ReadDesktopEntry(c.entry);
        ASSERT_FALSE(text.empty()) << "no packaging/applications/" << c.entry << ".desktop";
        EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
        EXPECT_NE(text.find(c.exec), std::string::npos);
        EXPECT_NE(text.find(std::string("Icon=") + c.entry + "\n"), std::string::npos);
    }
}
