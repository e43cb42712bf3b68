#include "RecordOutput.h"
#include "TempDir.h"

#include <gtest/gtest.h>

TEST(RecordOutputTest, FilesAreStartedAfreshAndWrittenAsTheMonitorWritesThem) {
    TTempDir dir;
    const std::string file = dir.File("sub/2503,trigger.csv");
    {
        TRecordOutput first(true, nullptr);
        first.Write(file, "old");
    }
    TRecordOutput output(true, nullptr);
    output.Write(file, "a");
    output.Write(file, "b");
    EXPECT_EQ(ReadWholeFile(file), "\xEF\xBB\xBF"
                                   "a\r\nb\r\n");
}

TEST(RecordOutputTest, WithoutFilesLinesGoToTheStream) {
    TTempDir dir;
    std::FILE* out = std::fopen(dir.File("out.txt").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    TRecordOutput output(false, out);
    output.Write(dir.File("x,trigger.csv"), "03/09/25,10:00:00,10:00:05,59.900,,Under 59.940");
    std::fclose(out);
    EXPECT_EQ(ReadWholeFile(dir.File("out.txt")),
              "03/09/25,10:00:00,10:00:05,59.900,,Under 59.940\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("x,trigger.csv")));
}
