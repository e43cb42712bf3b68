/*
 * Checks ReplaceTextFile, which replaces a file's whole text. It follows chains of symbolic links
 * to the final target, keeps the file's permission bits and its hard links, and on a failed write
 * leaves the old text and no temporary file behind. Failures come back as EFileError naming the
 * path. Each test gets a fresh TTempDir, and Names lists its entries, so any leftover file makes a
 * comparison fail.
 */
#include "TextFileReplace.h"
#include "FileSizeLimit.h"
#include "TempDir.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class TextFileReplace : public ::testing::Test {
protected:
    // Builds the path of a name inside the test's own temporary folder.
    std::string File(const std::string& name) const { return FDir.File(name); }

    // Every name in the folder, sorted: a temporary file left behind shows up here.
    std::vector<std::string> Names(const std::string& folder = "") const {
        std::vector<std::string> names;
        // An empty folder argument means the fixture's temporary folder.
        for (const auto& entry :
             fs::directory_iterator(folder.empty() ? FDir.Path() : fs::path(folder)))
            names.push_back(entry.path().filename().string());
        // Sorted because directory_iterator yields entries in no set order.
        std::sort(names.begin(), names.end());
        return names;
    }
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits of st_mode.
        return st.st_mode & 07777;
    }

    TTempDir FDir;
};

TEST_F(TextFileReplace, LinksStayLinksAndTheirTargetGetsTheText) {
    // A relative link into another folder, and a link to that link.
    fs::create_directories(File("etc"));
    WriteWholeFile(File("etc/real.ini"), "old");
    // A relative link resolves against the folder holding the link, so this one points into etc.
    fs::create_symlink("etc/real.ini", File("link.ini"));
    fs::create_symlink(File("link.ini"), File("second.ini"));

    ReplaceTextFile(File("second.ini"), "new");
    EXPECT_TRUE(fs::is_symlink(File("second.ini")));
    EXPECT_TRUE(fs::is_symlink(File("link.ini")));
    // The link still holds its relative target text, so it was not replaced or rewritten.
    EXPECT_EQ(fs::read_symlink(File("link.ini")), "etc/real.ini");
    EXPECT_EQ(ReadWholeFile(File("etc/real.ini")), "new");
    // Only the original entries remain in either folder, so no temporary file was left.
    EXPECT_EQ(Names(), (std::vector<std::string>{"etc", "link.ini", "second.ini"}));
    EXPECT_EQ(Names(File("etc")), (std::vector<std::string>{"real.ini"}));

    // A link whose file is not there yet creates the file, not a plain file in its place.
    fs::create_symlink("etc/later.ini", File("dangling.ini"));
    ReplaceTextFile(File("dangling.ini"), "first");
    EXPECT_TRUE(fs::is_symlink(File("dangling.ini")));
    EXPECT_EQ(ReadWholeFile(File("etc/later.ini")), "first");
}

TEST_F(TextFileReplace, TheFileKeepsItsModeAndANewFileGetsTheUmasks) {
    // The same file is rewritten with each mode, and chmod runs after each write, so the mode
    // checked is the one set just before the replace.
    for (const mode_t mode : {0640, 0600, 0664}) {
        SCOPED_TRACE(mode);
        const std::string path = File("settings.ini");
        WriteWholeFile(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ReplaceTextFile(path, "new");
        EXPECT_EQ(Mode(path), mode);
        EXPECT_EQ(ReadWholeFile(path), "new");
    }
    // The umask is put back right after the call so later code is not affected; 0666 with 027
    // masked off gives the expected 0640.
    const mode_t saved = ::umask(027);
    ReplaceTextFile(File("fresh.ini"), "x");
    ::umask(saved);
    EXPECT_EQ(Mode(File("fresh.ini")), 0640u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"fresh.ini", "settings.ini"}));
}

TEST_F(TextFileReplace, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    const std::string path = File("settings.ini");
    const std::string old = "[Stats]\r\nrun time=00:05\r\n";
    WriteWholeFile(path, old);
    fs::create_symlink("settings.ini", File("link.ini"));
    try {
        // There is room for the old text plus 4 bytes, so the longer new text runs out part-way.
        // The limit ends with the try block.
        TFileSizeLimit limit(old.size() + 4); // the disk fills up part-way
        ReplaceTextFile(File("link.ini"), old + "last run date=2026-04-21\r\n");
        ADD_FAILURE() << "no error raised";
    } catch (const EFileError& e) {
        const std::string message = e.what();
        // rfind at position 0 tests that the message starts with this text. The path named is the
        // link the caller gave, not its target.
        EXPECT_EQ(message.rfind("Cannot write to " + File("link.ini") + " (", 0), 0u) << message;
        EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    }
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_TRUE(fs::is_symlink(File("link.ini")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"link.ini", "settings.ini"}));
}

TEST_F(TextFileReplace, HardLinksStayOneFile) {
    const std::string path = File("settings.ini");
    // The old text is longer than the new one, so a leftover tail of it would show in the read.
    WriteWholeFile(path, "a much longer old text than the new one");
    fs::create_hard_link(path, File("other.ini"));
    ReplaceTextFile(File("other.ini"), "new");
    EXPECT_EQ(ReadWholeFile(path), "new");
    // Both names still count as links to one file, so the text went into the shared file and no
    // new file took a name's place.
    EXPECT_EQ(fs::hard_link_count(path), 2u);
}

TEST_F(TextFileReplace, WhatCannotBeWrittenIsNamed) {
    fs::create_directories(File("folder.ini"));
    // Two links pointing at each other form a loop that cannot be followed to a file.
    fs::create_symlink("loop-b", File("loop-a"));
    fs::create_symlink("loop-a", File("loop-b"));
    const struct {
        std::string Path, MessagePart;
    } cases[] = {
        {File("folder.ini"), "Cannot write to " + File("folder.ini") + ": it is not a regular"},
        {File("loop-a"), "Cannot follow the symbolic link " + File("loop-a")},
        {File("missing/settings.ini"), "Cannot write to " + File("missing/settings.ini")},
    };
    for (const auto& c : cases) {
        try {
            ReplaceTextFile(c.Path, "x");
            ADD_FAILURE() << "no error raised for " << c.Path;
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.MessagePart), std::string::npos) << e.what();
        }
    }
    // None of the failing paths created anything in the folder.
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder.ini", "loop-a", "loop-b"}));
}

} // namespace
