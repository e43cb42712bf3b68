/*
 * Tests how hourly files are read and decoded into text. Text is split into lines at CR LF, LF or
 * a lone CR, and UTF-8 is checked for validity. A file that is valid UTF-8 loses its byte-order
 * mark when read; any other file is widened so that each byte becomes one character of the same
 * code, and DropMarkOfFirstLine removes three characters from a first line that starts above 127.
 * Reading refuses a missing file, a directory, a file over the size bound and a FIFO, each with an
 * EFileError.
 */
#include "HourlyFileText.h"
#include "TempDir.h"
#include "TextFile.h"
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Gathers every line that ForEachLine reports, so a whole split can be compared with one expected
// vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

} // namespace

TEST(HourlyFileText, SplitsAtEveryKindOfLineBreak) {
    using V = std::vector<std::string>;
    // CR LF counts as one break, while lone CR and lone LF each end a line, so mixed endings still
    // give four lines.
    EXPECT_EQ(Lines("a\r\nb\nc\rd\r\n"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(Lines("a\r\n\r\nb"), (V{"a", "", "b"}));
    // LF followed by CR is two breaks: the LF ends "a" and the CR ends an empty line.
    EXPECT_EQ(Lines("a\n\rb"), (V{"a", "", "b"}));
    // A lone CR LF is one break, so it gives a single empty line, not two.
    EXPECT_EQ(Lines("\r\n"), (V{""}));
    // Empty text reports no line at all, not one empty line.
    EXPECT_EQ(Lines(""), V{});
    EXPECT_EQ(Lines("last line without break"), (V{"last line without break"}));
}

// The long ASCII case and the case with 0xFF after sixteen plain bytes test a run of ASCII before
// the result is decided; the last case shows that a byte-order mark counts as valid UTF-8.
TEST(HourlyFileText, TellsValidUtf8) {
    const struct {
        std::string Bytes;
        bool Valid;
    } cases[] = {
        {"plain ascii, longer than one word", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC and \xF0\x9F\x98\x80", true},
        {"truncated \xC3", false},
        {"\xC0\x80", false},             // overlong NUL
        {"\xE0\x80\x80", false},         // overlong in three bytes
        {"\xED\xA0\x80", false},         // surrogate
        {"\xF4\x90\x80\x80", false},     // above U+10FFFF
        {"abcdefghijklmnop\xFF", false}, // after a run of plain words
        {"\xEF\xBB\xBF"
         "00:00:00.000",
         true} // byte-order mark
    };
    // On failure the case's bytes are printed, which shows which one was misjudged.
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Bytes;
}

TEST(HourlyFileText, SkipsTheByteOrderMarkOfUtf8) {
    TTempDir dir;
    const std::string path = dir.File("h.csv");
    WriteWholeFile(path, "\xEF\xBB\xBF"
                         "00:00:00.000,50\r\n");
    std::string text;
    // The result is written into the given string rather than returned.
    ReadHourlyText(path, text);
    EXPECT_EQ(text, "00:00:00.000,50\r\n");
}

// The 0xFF makes the whole file invalid UTF-8, so every byte above 127 is widened, the mark
// included: EF, BB and BF become the two-byte characters C3 AF, C2 BB and C2 BF, and FF becomes C3
// BF.
TEST(HourlyFileText, ReadsInvalidUtf8OneBytePerCharacter) {
    TTempDir dir;
    const std::string path = dir.File("h.csv");
    WriteWholeFile(path, "\xEF\xBB\xBF"
                         "a\r\nb\xFF\r\n");
    std::string text;
    ReadHourlyText(path, text);
    // Each byte above 127 is one character of the same code; the mark is not recognised.
    EXPECT_EQ(text, "\xC3\xAF\xC2\xBB\xC2\xBF"
                    "a\r\nb\xC3\xBF\r\n");
    // After the widening, the mark shows up as three ordinary characters, and this call removes
    // exactly those three.
    DropMarkOfFirstLine(text);
    EXPECT_EQ(text, "a\r\nb\xC3\xBF\r\n");
}

// Characters are counted, not bytes. Three two-byte é characters go whole, and a UTF-8 mark counts
// as one character, so two more of "00:00" go and ":00" is left. A first line of only two
// characters loses just those two, because the removal stops at the line break. A first line
// starting with ASCII, and empty text, are left alone.
TEST(HourlyFileText, DropsThreeCharactersOfAFirstLineStartingAbove127) {
    const struct {
        std::string Before, After;
    } cases[] = {
        {"\xC3\xA9\xC3\xA9\xC3\xA9rest\r\nnext", "rest\r\nnext"},
        {"\xEF\xBB\xBF"
         "00:00\r\n",
         ":00\r\n"},                       // one character of three bytes, then two
        {"\xC3\xA9x\r\nnext", "\r\nnext"}, // never into the next line
        {"00:00:00\r\n\xC3\xA9", "00:00:00\r\n\xC3\xA9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.Before;
        DropMarkOfFirstLine(text);
        EXPECT_EQ(text, c.After) << c.Before;
    }
}

// Both a missing file and a directory must throw, and each message must contain the path.
TEST(HourlyFileText, ReportsAFileThatCannotBeRead) {
    TTempDir dir;
    for (const std::string& path : {dir.File("missing.csv"), dir.Path().string()}) {
        std::string text;
        try {
            ReadHourlyText(path, text);
            ADD_FAILURE() << "no error for " << path;
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

// resize_file makes sparse files of MaxHourlyFileBytes + 1 bytes and of 2^43 bytes without writing
// their contents; the test is skipped where the filesystem refuses such a size.
TEST(HourlyFileText, FileBeyondTheBoundIsAReadErrorWithoutBeingRead) {
    // Sparse files: just past the bound, and 8 TiB, far beyond memory and swap. Neither is
    // read into memory (the larger one would otherwise take hours or all memory).
    for (const std::uintmax_t size :
         {std::uintmax_t{MaxHourlyFileBytes} + 1, std::uintmax_t{1} << 43}) {
        TTempDir dir;
        const std::string path = dir.File("huge.csv");
        WriteWholeFile(path, "");
        std::error_code ec;
        std::filesystem::resize_file(path, size, ec);
        if (ec)
            GTEST_SKIP() << "no sparse file of " << size << " bytes here: " << ec.message();
        std::string text;
        try {
            ReadHourlyText(path, text);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot read " + path +
                          ": the file holds more than 256 MB, far more than an hour of readings.");
        }
        // A capacity under 1 MiB shows that the refusal came from the size alone and that the
        // contents were never loaded.
        EXPECT_LT(text.capacity(), 1024u * 1024u) << "read into memory";
    }
}

// A plain open of a FIFO for reading blocks until a writer appears, so this test would hang unless
// the FIFO is recognised and refused first.
TEST(HourlyFileText, AFifoIsRefusedWithoutWaitingForAWriter) {
    TTempDir dir;
    const std::string path = dir.File("fifo.csv");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    std::string text;
    try {
        ReadHourlyText(path, text);
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read " + path + ": it is a FIFO, not a regular file.");
    }
}
