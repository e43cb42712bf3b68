/*
 * Checks ScanHourlyFile, which scans an hourly file in reads, against a reference that decodes the
 * whole file with ReadHourlyText and DropMarkOfFirstLine and then parses line by line with
 * ParseDataLine. TKeptSamples is the sink: Take appends each batch of samples, and Restart clears
 * them and counts the restart. The fixture writes the bytes to a temporary file, scans it and
 * compares each sample's four doubles bit for bit with the reference. The cases cover line shapes,
 * reads that end inside a line, lines longer than a read, invalid input that makes the scan start
 * over, and paths that must be refused.
 */
#include "HourlySampleScan.h"
#include "HourlyFileText.h"
#include "TempDir.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps every sample taken, as its exact bits.
class TKeptSamples : public THourlySampleSink {
public:
    // Copies the count samples from the array, in the order they were given.
    void Take(const TDataSample* samples, std::size_t count) override {
        Samples.insert(Samples.end(), samples, samples + count);
    }
    // The scan is starting the file over, so anything kept so far is discarded and only the
    // samples after the last restart remain.
    void Restart() override {
        Samples.clear();
        ++Restarts;
    }
    std::vector<TDataSample> Samples;
    int Restarts = 0;
};

// The samples as the file's decoded text gives them line by line.
std::vector<TDataSample> LineByLine(const std::string& path) {
    // The reference decodes the whole file at once, so it sees the same text the scan should end
    // up with after any restart.
    std::string text;
    ReadHourlyText(path, text);
    DropMarkOfFirstLine(text);
    std::vector<TDataSample> samples;
    TDataSample sample;
    ForEachLine(text, [&](std::string_view line) {
        // The same sample object is reused for each line; it is pushed only when ParseDataLine
        // accepts the line, so rejected lines add nothing.
        if (ParseDataLine(line, sample))
            samples.push_back(sample);
    });
    return samples;
}

// Compares the object representations, so 0.0 and -0.0 count as different; the "-0" cases depend
// on this.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSameSamples(const std::vector<TDataSample>& expected,
                       const std::vector<TDataSample>& got, const std::string& what) {
    // Stops on a size mismatch before indexing, so got is never read past its end.
    ASSERT_EQ(expected.size(), got.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        const bool same =
            SameBits(expected[i].Freq, got[i].Freq) && SameBits(expected[i].Volt, got[i].Volt) &&
            SameBits(expected[i].Delta, got[i].Delta) && SameBits(expected[i].Rocof, got[i].Rocof);
        ASSERT_TRUE(same) << what << ": sample " << i << " differs";
    }
}

// Builds long inputs, for example 40000 copies of a 28-byte line, which make a line longer than a
// single read.
std::string Repeat(const std::string& line, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += line;
    return text;
}

class HourlySampleScanTest : public ::testing::Test {
protected:
    // Scans bytes written to a file; the samples must be those of the line-by-line way.
    TKeptSamples ScanLikeLines(const std::string& bytes, const std::string& what) {
        const std::string path = FDir.File("hour.csv");
        WriteWholeFile(path, bytes);
        TKeptSamples kept;
        // Every sample reaches kept through Take, and a restart clears the earlier ones.
        ScanHourlyFile(path, kept);
        // Only the samples kept after the last restart are compared, against the reference from
        // the same file.
        ExpectSameSamples(LineByLine(path), kept.Samples, what);
        return kept;
    }

    TTempDir FDir;
};

// Each case covers shapes that the parser may accept or reject. Either way the scan must agree
// with the line-by-line reference, including on text that is not UTF-8 or that starts with a mark
// other than UTF-8's.
TEST_F(HourlySampleScanTest, GivesTheSamplesOfEveryLineShape) {
    const struct {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"five and four columns, mark, CR LF, LF, CR",
         "\xEF\xBB\xBF"
         "00:00:00.000,60.001,120.5,-0.002,-0.0120\r\n"
         "00:00:00.167,59.998,0.004,0.0240\n00:00:00.333,60.000,119.0,0.000,0.0000\r"
         "00:00:00.500,60.002,121.0,0.002,0.0120"},
        {"a zero frequency, hours past 23, minutes past 59, too few columns",
         "00:00:00.000,0.000,120.0,0,0\n24:00:00.000,60,120,0,0\n00:60:00.000,60,120,0,0\n"
         "00:00:00.000,60.000,120.0\n00:00:00.000,60.000\n\n\r\n12:00"},
        {"numbers of other shapes: sign, exponent, blanks, no digits, long mantissa",
         "00:00:00.000,+60.5,1.2e2,-.5,5.\n00:00:00.000, 60.5 ,120,,x\n"
         "00:00:00.000,60.1234567890123456,120.00000000000001,0,0\n"
         "00:00:00.000,-60,-120,-0,-0.0\n00:00:00.000,60,120,1,2,3\n"},
        {"time stamps of other shapes",
         "0:00:00.000,60,120,0,0\n00,00,00,000,60,120,0,0\n00:00:00.00,60,120,0,0\n"
         "00000000000060,120,0,0\n 0:00:00.000,60,120,0,0\n00-00-00-000,60,120,0,0\n"},
        {"UTF-8 beyond the mark", "00:00:00.000,60,120,0,0\n00:00:\xC3\xA9.000,60,120,0,0\n"
                                  "\xC3\xA9\xC3\xA9:00:00.000,60,120,0,0\n"},
        {"bytes that are not UTF-8", "00:00:00.000,60,120,0,0\n00:00:0\xE9.000,60,120,0,0\n"
                                     "0\xA0:00:00.000,60,120,0,0\n"},
        {"a mark that is not UTF-8 first", "\xFF\xFE\x41"
                                           "00:00:00.000,60,120,0,0\n00:00:01.000,61,121,1,1\n"},
        {"empty", ""},
    };
    for (const auto& c : cases)
        ScanLikeLines(c.Bytes, c.What);
}

TEST_F(HourlySampleScanTest, LinesAcrossTheReadsStayWhole) {
    // Lines of 40 bytes with CR LF: over a megabyte, so the reads end in every part of a
    // line, also between CR and LF; the odd lines are torn and run into the next.
    std::string text;
    // The stamp fields wrap: for example, i = 3725 gives 01:02:05.725.
    for (int i = 0; i < 30000; ++i) {
        char line[64];
        const int n =
            std::snprintf(line, sizeof line, "%02d:%02d:%02d.%03d,%.3f,%.1f,%.3f,%.4f",
                          i / 3600 % 24, i / 60 % 60, i % 60, i % 1000, 50 + (i % 97) / 1000.0,
                          230 + (i % 13) / 10.0, (i % 11 - 5) / 1000.0, (i % 7 - 3) / 10000.0);
        // When i % 101 == 50 (i = 50, 151, 252 and so on), only the first n / 2 bytes of that line
        // are written, which gives 297 torn lines below 30000.
        text.append(line, static_cast<size_t>(i % 101 == 50 ? n / 2 : n));
        // Every fifth line ends in a lone CR, so lone-CR breaks also land at the ends of reads.
        text += (i % 5 == 0) ? "\r" : "\r\n";
    }
    const TKeptSamples kept = ScanLikeLines(text, "lines across reads");
    // The torn lines may fail to parse, but at most 297 of the 30000 are torn, so more than 29000
    // samples must remain.
    EXPECT_GT(kept.Samples.size(), 29000u);
    // The input is all ASCII, so the scan must never start over.
    EXPECT_EQ(kept.Restarts, 0);
}

TEST_F(HourlySampleScanTest, ALineLongerThanAReadIsOneLine) {
    const std::string good = "00:00:00.000,60.001,120.5,-0.002,-0.0120\n";
    // A 1 MiB run of digits with no break is one line that yields nothing, and the good lines on
    // either side of it must still come through.
    ScanLikeLines(good + std::string(1 << 20, '7') + "\n" + good, "one long line");
    ScanLikeLines(good + Repeat("00:00:00.000,60.0,120.0,0.0,", 40000) + "0\n" + good,
                  "one long line of commas");
}

// Each good line is 42 bytes, so the lone 0xE9 comes after 840000 bytes of valid text. It is not
// valid UTF-8, so the scan restarts once under the one-byte-per-character decoding. The sink keeps
// only the second pass: 20000 good lines, the unparsable 0xE9 line, and then one more good line,
// which makes 20001.
TEST_F(HourlySampleScanTest, ByteAboveAsciiLateInTheFileStartsTheFileAnew) {
    const std::string good = "00:00:00.000,60.001,120.5,-0.002,-0.0120\r\n";
    const TKeptSamples kept =
        ScanLikeLines(Repeat(good, 20000) + "\xE9\r\n" + good, "Latin-1 after a megabyte");
    EXPECT_EQ(kept.Restarts, 1);
    EXPECT_EQ(kept.Samples.size(), 20001u);
}

TEST_F(HourlySampleScanTest, RefusesWhatReadHourlyTextRefuses) {
    TKeptSamples kept;
    EXPECT_THROW(ScanHourlyFile(FDir.File("missing.csv"), kept), EFileError);
    EXPECT_THROW(ScanHourlyFile(FDir.Dir(), kept), EFileError);
    // /dev/zero is a character device rather than a regular file, so it is refused instead of
    // being read endlessly.
    EXPECT_THROW(ScanHourlyFile("/dev/zero", kept), EFileError);
    // Each refusal happens before any sample reaches the sink.
    EXPECT_TRUE(kept.Samples.empty());
}

} // namespace
