#include "HourlySampleScan.h"
#include "DecimalField.h"
#include "HourlyFileText.h"
#include "TextFile.h"
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a read costs little per byte, small enough to stay in the cache
// while its lines are parsed.
constexpr std::size_t BlockBytes = std::size_t{1} << 18;
// Line ends after the data, so no parse of a line ever reads past the buffer.
constexpr std::size_t Padding = 16;
constexpr std::size_t BatchSize = 1024;

bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// A time stamp's separator: anything that neither ends the line nor the time column, nor
// makes the character count differ from the byte count.
bool IsPlainSeparator(char c) {
    return c != ',' && !IsLineEnd(c) && static_cast<unsigned char>(c) < 0x80;
}

int TwoDigits(const char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// Hands the samples on in batches.
class TBatch {
public:
    explicit TBatch(THourlySampleSink& sink) : FSink(sink), FSamples(new TDataSample[BatchSize]) {}
    TDataSample& Next() { return FSamples[FCount]; }
    void Keep() {
        if (++FCount == BatchSize)
            Flush();
    }
    void Flush() {
        if (FCount > 0)
            FSink.Take(FSamples.get(), FCount);
        FCount = 0;
    }
    void Drop() { FCount = 0; }

private:
    THourlySampleSink& FSink;
    std::unique_ptr<TDataSample[]> FSamples;
    std::size_t FCount = 0;
};

// "hh:mm:ss.zzz,freq,volt,delta,rocof" or "hh:mm:ss.zzz,freq,delta,rocof" up to its line
// end, with the monitor's decimals: parsed into sample and *lineEnd set to the end. False
// for any other line, which then goes the general way. Flattened, so the fields are read
// without a call each: a tenth of the time of reading a day.
[[gnu::flatten]] bool ParseMonitorLine(const char* p, const char* end, TDataSample& sample,
                                       const char*& lineEnd, bool& valid) {
    if (!(IsDigit(p[0]) && IsDigit(p[1]) && IsPlainSeparator(p[2]) && IsDigit(p[3]) &&
          IsDigit(p[4]) && IsPlainSeparator(p[5]) && IsDigit(p[6]) && IsDigit(p[7]) &&
          IsPlainSeparator(p[8]) && IsDigit(p[9]) && IsDigit(p[10]) && IsDigit(p[11]) &&
          p[12] == ','))
        return false;
    if (TwoDigits(p) > 23 || TwoDigits(p + 3) > 59 || TwoDigits(p + 6) > 59)
        return false;
    const char* q = p + 13;
    double field[4];
    if (!ReadDecimalField(q, end, field[0]) || *q != ',')
        return false;
    ++q;
    if (!ReadDecimalField(q, end, field[1]) || *q != ',')
        return false;
    ++q;
    if (!ReadDecimalField(q, end, field[2]))
        return false;
    if (*q == ',') {
        ++q;
        if (!ReadDecimalField(q, end, field[3]) || !IsLineEnd(*q))
            return false;
        sample.Volt = field[1];
        sample.Delta = field[2];
        sample.Rocof = field[3];
    } else if (IsLineEnd(*q)) {
        // The monitor leaves the voltage out of a reading without one.
        sample.Volt = 0;
        sample.Delta = field[1];
        sample.Rocof = field[2];
    } else {
        return false;
    }
    sample.Freq = field[0];
    valid = field[0] != 0;
    lineEnd = q;
    return true;
}

enum class TBlockEnd { Parsed, NeedsDecoding };

// Parses the whole lines of data..dataEnd (followed by Padding line ends); at the end of
// the file the last line needs no line end. rest is where the first unfinished line
// starts (dataEnd when none).
TBlockEnd ParseBlock(const char* data, const char* dataEnd, bool atEof, TBatch& batch,
                     const char*& rest) {
    const char* p = data;
    const char* const padEnd = dataEnd + Padding;
    while (p < dataEnd) {
        const char* lineEnd = nullptr;
        bool valid = false;
        TDataSample& sample = batch.Next();
        if (!ParseMonitorLine(p, padEnd, sample, lineEnd, valid)) {
            unsigned char seen = 0;
            lineEnd = p;
            while (!IsLineEnd(*lineEnd))
                seen |= static_cast<unsigned char>(*lineEnd++);
            if (lineEnd < dataEnd || atEof) {
                if (seen & 0x80)
                    return TBlockEnd::NeedsDecoding;
                if (lineEnd > dataEnd) // never: padding starts with a line end
                    lineEnd = dataEnd;
                valid = ParseDataLine(std::string_view(p, lineEnd - p), sample);
            }
        }
        if (lineEnd >= dataEnd && !atEof)
            break; // the line goes on in the next block
        if (valid)
            batch.Keep();
        p = (*lineEnd == '\r' && lineEnd + 1 < dataEnd && lineEnd[1] == '\n') ? lineEnd + 2
                                                                              : lineEnd + 1;
    }
    rest = p < dataEnd ? p : dataEnd;
    return TBlockEnd::Parsed;
}

// The way for a file that is not plain ASCII: its whole text, decoded.
void ScanDecodedText(const std::string& path, TBatch& batch) {
    std::string text;
    ReadHourlyText(path, text);
    DropMarkOfFirstLine(text);
    ForEachLine(text, [&](std::string_view line) {
        if (ParseDataLine(line, batch.Next()))
            batch.Keep();
    });
    batch.Flush();
}

void ScanFile(const std::string& path, THourlySampleSink& sink) {
    TBatch batch(sink);
    bool decode = false;
    {
        struct stat st {};
        const TFileDescriptor file(OpenCheckedFile(path, st));
        sink.ExpectFileBytes(static_cast<std::size_t>(st.st_size));
        std::size_t capacity = BlockBytes;
        std::unique_ptr<char[]> buffer(new char[capacity + Padding]);
        std::size_t have = 0;  // bytes in the buffer
        std::size_t total = 0; // bytes read from the file
        bool first = true;
        bool eof = false;
        while (!eof) {
            // Read to the end rather than to the size seen at the start: the monitor may
            // still be appending to the current hour's file.
            while (have < capacity) {
                const ssize_t got = ::read(file.Fd(), buffer.get() + have, capacity - have);
                if (got < 0) {
                    if (errno == EINTR)
                        continue;
                    ThrowReadError(path, errno);
                }
                if (got == 0) {
                    eof = true;
                    break;
                }
                have += static_cast<std::size_t>(got);
                total += static_cast<std::size_t>(got);
                if (total > MaxHourlyFileBytes) // it grew while being read
                    ThrowBeyondBound(path);
            }
            std::memset(buffer.get() + have, '\n', Padding);
            const char* data = buffer.get();
            if (first && have >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
                data += 3;
            first = false;
            const char* dataEnd = buffer.get() + have;
            const char* rest = dataEnd;
            if (ParseBlock(data, dataEnd, eof, batch, rest) == TBlockEnd::NeedsDecoding) {
                decode = true;
                break;
            }
            have = static_cast<std::size_t>(dataEnd - rest);
            std::memmove(buffer.get(), rest, have);
            if (have == capacity) { // one line longer than the buffer
                std::unique_ptr<char[]> larger(new char[2 * capacity + Padding]);
                std::memcpy(larger.get(), buffer.get(), have);
                buffer = std::move(larger);
                capacity *= 2;
            }
        }
    }
    if (!decode) {
        batch.Flush();
        return;
    }
    batch.Drop();
    sink.Restart();
    ScanDecodedText(path, batch);
}

} // namespace

void ScanHourlyFile(const std::string& path, THourlySampleSink& sink) {
    try {
        ScanFile(path, sink);
    } catch (const std::bad_alloc&) {
        // A line or a file beyond the memory at hand is one unreadable hour, not the end
        // of the day's run.
        throw EFileError("Cannot read " + path + ": the file is too large to hold in memory.");
    }
}
