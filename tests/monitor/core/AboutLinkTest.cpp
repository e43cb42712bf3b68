#include "AboutLink.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// A build folder and an installed tree side by side, as on a developer's machine that has
// also installed the program.
class AboutLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(FDir.Path() / "build/bin");
        fs::create_directories(FDir.Path() / "stage/usr/bin");
        fs::create_directories(FDir.Path() / "stage/usr/share/doc/ondrix");
        WriteWholeFile(FDir.File("stage/usr/share/doc/ondrix/README.md"), "# Ondrix\n");
        fs::create_directory_symlink(FDir.Path() / "build/bin", FDir.Path() / "bin-link");
    }
    TAboutLinkPlaces Places(const std::string& programFolder) const {
        return {"", FDir.File(programFolder), FDir.File("build/bin"), "../share/doc/ondrix",
                FDir.File("src/README.md")};
    }
    TTempDir FDir;
};

TEST_F(AboutLinkTest, ConfiguredAddressBuildFolderOrInstalledReadme) {
    const struct {
        const char* what;
        std::string programFolder;
        std::string configured;
        std::string target;
        bool local;
    } cases[] = {
        {"installed: the README in the tree's documents", "stage/usr/bin", "",
         FDir.File("stage/usr/share/doc/ondrix/README.md"), true},
        {"run from the build folder: the sources' README", "build/bin", "",
         FDir.File("src/README.md"), true},
        {"the build folder reached through a link", "bin-link", "", FDir.File("src/README.md"),
         true},
        {"a configured address wins when installed", "stage/usr/bin", "https://ondrix.example/",
         "https://ondrix.example/", false},
        {"a configured address wins in the build folder", "build/bin", "https://ondrix.example/",
         "https://ondrix.example/", false},
        // A copy of the program somewhere else links to where its README would be installed,
        // so a click reports the missing file instead of opening a stranger's page.
        {"a tree without the README", "elsewhere/bin", "",
         FDir.File("elsewhere/share/doc/ondrix/README.md"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAboutLinkPlaces places = Places(c.programFolder);
        places.ConfiguredAddress = c.configured;
        const TAboutLink link = AboutLink(places);
        EXPECT_EQ(link.Target, c.target);
        EXPECT_EQ(link.IsLocalFile, c.local);
    }
}

TEST_F(AboutLinkTest, NoBuildFolderKnownMeansInstalled) {
    TAboutLinkPlaces places = Places("build/bin");
    places.BuildProgramFolder.clear();
    EXPECT_EQ(AboutLink(places).Target, FDir.File("build/share/doc/ondrix/README.md"));
}
