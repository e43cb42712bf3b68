/*
 * Checks AppendLine and AppendLines, which add CR LF lines to the end of a text file. With the
 * last argument true, as in every call here, a new or empty file starts with Bom. A file ending in
 * a partial line gets a CR LF first. A write stopped by TFileSizeLimit leaves the file as it was,
 * so the next append follows the last whole line directly. Failures throw EFileError naming the
 * file.
 */
#include "TextFile.h"
#include "FileSizeLimit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

const std::string Bom = "\xEF\xBB\xBF";

TEST(AppendLine, AFileEndingInAHalfLineGetsALineBreakBeforeTheNextLine) {
    struct Case {
        const char* Before;
        const char* After;
    };
    // A lone CR is completed with an LF, while an LF-only ending counts as whole and is left
    // alone. A file holding only the mark gets no empty line, and an empty file gets the mark
    // first.
    const Case cases[] = {
        {"07:47:28.326,6", "07:47:28.326,6\r\nx\r\n"}, // torn line
        {"a\r", "a\r\nx\r\n"},                         // torn between CR and LF
        {"a\r\n", "a\r\nx\r\n"},                       // whole line: nothing added
        {"a\n", "a\nx\r\n"},                           // another program's LF line end
        {"\xEF\xBB\xBF", "\xEF\xBB\xBFx\r\n"},         // only the mark: no empty line
        {"\xEF\xBB\xBF"
         "b",
         "\xEF\xBB\xBF"
         "b\r\nx\r\n"},
        {"", "\xEF\xBB\xBFx\r\n"},
    };
    // One file is rewritten for each case so no case carries over into the next.
    TTempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.File("hour.csv");
        WriteWholeFile(path, c.Before);
        AppendLine(path, "x", true);
        EXPECT_EQ(ReadWholeFile(path), c.After) << "before: " << c.Before;
    }
}

TEST(AppendLine, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
    TTempDir dir;
    const std::string path = dir.File("hour.csv");
    AppendLine(path, "07:47:28.159,60.001,0.000,0.0000", true);
    const std::string before = ReadWholeFile(path);
    {
        // Room for a few bytes of the next line, not the whole of it.
        TFileSizeLimit limit(before.size() + 10);
        // Ten bytes would fit, yet the file reads back unchanged, so a partly written line is not
        // kept.
        EXPECT_THROW(AppendLine(path, "07:47:28.326,60.002,0.001,0.0000", true), EFileError);
        EXPECT_EQ(ReadWholeFile(path), before);
        // Several lines in one call are kept or dropped together.
        EXPECT_THROW(AppendLines(path, "a\r\nb\r\nc\r\nd\r\n", true), EFileError);
        EXPECT_EQ(ReadWholeFile(path), before);
    }
    // Once there is room again, the next line follows the last whole one directly.
    AppendLine(path, "07:47:57.725,60.003,0.002,0.0000", true);
    EXPECT_EQ(ReadWholeFile(path), before + "07:47:57.725,60.003,0.002,0.0000\r\n");
}

TEST(AppendLine, ANewFileThatCannotTakeItsFirstLineStaysEmpty) {
    TTempDir dir;
    const std::string path = dir.File("new.csv");
    {
        TFileSizeLimit limit(5);
        EXPECT_THROW(AppendLine(path, "07:47:28.159,60.001", true), EFileError);
    }
    // After the failure the file reads back empty, and the next append still writes the mark
    // first, as for any empty file.
    EXPECT_EQ(ReadWholeFile(path), "");
    AppendLine(path, "x", true);
    EXPECT_EQ(ReadWholeFile(path), Bom + "x\r\n");
}

TEST(AppendLines, SeveralLinesGoInAtOnceAfterTheMark) {
    TTempDir dir;
    const std::string path = dir.File("hour.csv");
    AppendLines(path, "a\r\nb\r\n", true);
    AppendLines(path, "c\r\n", true);
    EXPECT_EQ(ReadWholeFile(path), Bom + "a\r\nb\r\nc\r\n");
}

TEST(AppendLine, FailureNamesTheFile) {
    TTempDir dir;
    // The folders do not exist, so the append must fail, and the message must contain the full
    // path.
    const std::string path = dir.File("no/such/dir/data.csv");
    try {
        AppendLine(path, "x", true);
        FAIL() << "no error raised";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

} // namespace
