/*
 * Checks the cycle of the seven style names and the stored style with its fallback.
 */
#include "StatsStyles.h"
#include "StatsFixture.h"

using StatsStylesFixture = StatsFixture;

TEST_F(StatsStylesFixture, CycleThroughTheSevenNamesInAnyLetterCase) {
    std::string style = "Windows";
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) {
        style = NextStatsStyle(style);
        seen.push_back(style);
    }
    // After the last name the cycle returns to "Windows", so seven steps from "Windows" come back
    // to it.
    EXPECT_EQ(seen, (std::vector<std::string>{"Windows10", "Windows10 Blue", "Windows10 Dark",
                                              "Windows10 Green", "Windows10 Purple",
                                              "Windows10 SlateGray", "Windows"}));
    // Names match in any letter case, and the result is spelled as in the list.
    EXPECT_EQ(NextStatsStyle("windows10 slategray"), "Windows");
    EXPECT_EQ(NextStatsStyle("WINDOWS10 DARK"), "Windows10 Green");
    // Unknown or empty names start the cycle again at "Windows".
    EXPECT_EQ(NextStatsStyle("Aqua Graphite"), "Windows");
    EXPECT_EQ(NextStatsStyle(""), "Windows");
}

// A missing, unknown or empty stored style falls back to "Windows10 Dark", not to "Windows" as
// NextStatsStyle does.
TEST_F(StatsStylesFixture, StoredStyleFallsBackToTheDarkOne) {
    struct TCase {
        const char* Ini;
        const char* Style;
    };
    for (const TCase& c :
         {TCase{"", "Windows10 Dark"}, TCase{"StatsStyle=windows10 blue\r\n", "Windows10 Blue"},
          TCase{"StatsStyle=Windows\r\n", "Windows"},
          TCase{"StatsStyle=Carbon\r\n", "Windows10 Dark"},
          TCase{"StatsStyle=\r\n", "Windows10 Dark"}}) {
        WriteSettings(std::string("[General]\r\n") + c.Ini);
        EXPECT_EQ(StoredStatsStyle(), c.Style) << c.Ini;
    }
    // Storing writes the name into the General section, where the next read finds it.
    StoreStatsStyle("Windows10 Purple");
    EXPECT_EQ(ReadIniString("General", "StatsStyle", ""), "Windows10 Purple");
    EXPECT_EQ(StoredStatsStyle(), "Windows10 Purple");
}
