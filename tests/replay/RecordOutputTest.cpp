/*
 * Tests TRecordOutput, which is built with a flag for writing files and a stream. With the flag
 * on, each line goes to the file it names, and each output starts that file afresh with a
 * three-byte prefix and CR LF endings. With it off, lines go to the stream ending in LF. Finish
 * throws EFileError for a file that could not be written.
 */
#include "RecordOutput.h"
#include "TempDir.h"
#include "TextFile.h"

#include <gtest/gtest.h>

TEST(RecordOutputTest, FilesAreStartedAfreshAndWrittenAsTheMonitorWritesThem) {
    TTempDir dir;
    const std::string file = dir.File("sub/2503,trigger.csv");
    {
        // This first output leaves "old" in the file, so the second output can show that it
        // replaces the file rather than appending.
        TRecordOutput first(true, nullptr);
        first.Write(file, "old");
        first.Finish();
    }
    TRecordOutput output(true, nullptr);
    output.Write(file, "a");
    output.Write(file, "b");
    output.Finish();
    // Expected bytes are the prefix followed by each line with CR LF. "old" is gone, and the
    // missing "sub" folder has been created.
    EXPECT_EQ(ReadWholeFile(file), "\xEF\xBB\xBF"
                                   "a\r\nb\r\n");
}

TEST(RecordOutputTest, WithoutFilesLinesGoToTheStream) {
    TTempDir dir;
    std::FILE* out = std::fopen(dir.File("out.txt").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // With files off, the file name is ignored and the line reaches the stream with a bare LF.
    TRecordOutput output(false, out);
    output.Write(dir.File("x,trigger.csv"), "03/09/25,10:00:00,10:00:05,59.900,,Under 59.940");
    // Closing the stream flushes it before it is read back.
    std::fclose(out);
    EXPECT_EQ(ReadWholeFile(dir.File("out.txt")),
              "03/09/25,10:00:00,10:00:05,59.900,,Under 59.940\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("x,trigger.csv")));
}

TEST(RecordOutputTest, ManyLinesReachTheirFilesInOrderAsLineByLineAppends) {
    // More than ever waits in memory, over two files in turn: each must hold what appending
    // line by line gives, and a file left unwritten must not hold back the other.
    TTempDir dir;
    const std::string files[] = {dir.File("a/2503,trigger.csv"), dir.File("b/2503,trigger.csv")};
    std::string expected[2] = {"\xEF\xBB\xBF", "\xEF\xBB\xBF"};
    TRecordOutput output(true, nullptr);
    const std::string padding(200, 'x');
    // 40000 lines of more than 200 bytes each, alternating between the two files.
    for (int i = 0; i < 40000; ++i) {
        const std::string line = std::to_string(i) + "," + padding;
        output.Write(files[i % 2], line);
        expected[i % 2] += line + "\r\n";
    }
    output.Finish();
    EXPECT_TRUE(ReadWholeFile(files[0]) == expected[0]);
    EXPECT_TRUE(ReadWholeFile(files[1]) == expected[1]);
}

TEST(RecordOutputTest, AFileThatCannotBeWrittenThrowsAtTheLatestOnFinish) {
    TTempDir dir;
    const std::string file = dir.File("2503,trigger.csv");
    // A directory now sits at the record file's path, so opening that path as a file must fail.
    std::filesystem::create_directories(file + "/taken");
    TRecordOutput output(true, nullptr);
    output.Write(file, "a");
    // Write may put the failure off, but Finish must report it at the latest.
    EXPECT_THROW(output.Finish(), EFileError);
}
