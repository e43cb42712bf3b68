// The site's names in record file names: a settings file caught empty or half-written keeps
// the names it last held, so an hour's readings never go to a file named for another site.
#include "ComNames.h"

#include "IniFunctions.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

const std::string Sound = "[General]\r\nData Directory=/var/lib/ondrix/site1/\r\n"
                          "[Comnames]\r\nLocation=Site1\r\nDevice Name=Unit 7\r\n"
                          "Company=ACME\r\n";

class ComNamesTest : public ::testing::Test {
protected:
    void SetUp() override { SetIniFileNameOverride(FDir.File("ondrix.ini")); }
    void TearDown() override { SetIniFileNameOverride(""); }
    void Write(const std::string& text) { WriteWholeFile(FDir.File("ondrix.ini"), text); }

    TTempDir FDir;
};

} // namespace

TEST_F(ComNamesTest, AFileThatCannotBeAppliedKeepsTheNamesItLastHeld) {
    Write(Sound);
    ASSERT_EQ(TComNames::ReadSettingsFile().RecordNameSuffix(), "0,Site1,Unit 7,ACME");

    const struct {
        const char* name;
        std::string text;
    } broken[] = {
        {"empty", ""},
        {"cut off before its names", Sound.substr(0, 20)},
        {"garbled", "\x01\x02\x03 not a settings file"},
        {"no [General]", "[Comnames]\r\nLocation=Elsewhere\r\n"},
    };
    for (const auto& b : broken) {
        Write(b.text);
        EXPECT_EQ(TComNames::ReadSettingsFile().RecordNameSuffix(), "0,Site1,Unit 7,ACME")
            << b.name;
    }

    // A sound file with new names is taken at once.
    Write("[General]\r\nData Directory=/var/lib/ondrix/site1/\r\n[Comnames]\r\n"
          "Location=Site2\r\n");
    EXPECT_EQ(TComNames::ReadSettingsFile().Location, "Site2");
    EXPECT_EQ(TComNames::ReadSettingsFile().Company, TComNames().Company);
}

TEST_F(ComNamesTest, WithoutASoundFileSoFarTheFileIsReadAsItIs) {
    // Another file's names are never carried over: this one has only ever been broken.
    Write("[Comnames]\r\nLocation=Lab\r\n");
    EXPECT_EQ(TComNames::ReadSettingsFile().Location, "Lab");
    std::filesystem::remove(FDir.File("ondrix.ini"));
    EXPECT_EQ(TComNames::ReadSettingsFile().RecordNameSuffix(), TComNames().RecordNameSuffix());
}
