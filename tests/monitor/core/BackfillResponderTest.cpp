// The responder on its own thread, with the hourly files in a temporary folder and a way
// out the test watches: batches of at most 500 readings with the files' digits, the end
// with the count, refusals at once, a short queue, and a clean stop in mid-answer.
#include "BackfillResponder.h"
#include "DateTime.h"
#include "PublishPayload.h"
#include "RecordFileNames.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The hourly files here are named with this suffix, and the responder's settings get the same one
// so that it finds them.
constexpr const char* Suffix = "0,Site,Meter,Grid Co";

int64_t Ms(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0) {
    return DateTimeToUnixMs(EncodeDateTime({year, month, day, hour, minute, second, ms}));
}

// Stands in for the way out. Messages and notes are kept under a mutex because the responder's
// thread writes them while the test reads. FRoom lets a test say the way out is full, and
// FRoomAsked counts how often the responder asked.
class TWatchedOutput : public TBackfillOutput {
public:
    void SendBackfill(std::string payload) override {
        const std::lock_guard lock(FMutex);
        FMessages.push_back(std::move(payload));
    }
    // A const method, yet it counts: FRoomAsked is a mutable atomic, so it is bumped without the
    // lock.
    bool BackfillRoom() const override {
        ++FRoomAsked;
        return FRoom;
    }
    void BackfillNote(const std::string& text) override {
        const std::lock_guard lock(FMutex);
        FNotes.push_back(text);
    }
    std::vector<std::string> Messages() const {
        const std::lock_guard lock(FMutex);
        return FMessages;
    }
    std::vector<std::string> Notes() const {
        const std::lock_guard lock(FMutex);
        return FNotes;
    }
    // Atomic because the test flips it while the responder's thread reads it.
    std::atomic<bool> FRoom{true};
    mutable std::atomic<int> FRoomAsked{0};

private:
    mutable std::mutex FMutex;
    std::vector<std::string> FMessages;
    std::vector<std::string> FNotes;
};

// Polls every 5 ms and returns false once the timeout passes, so an ASSERT fails instead of the
// test hanging.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Searching again one past each hit also counts overlapping matches. It is used to count keys in
// the JSON messages.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos;
         pos = text.find(part, pos + 1))
        ++count;
    return count;
}

class BackfillResponder : public ::testing::Test {
protected:
    // Writes one hourly file for 10:00 on 14 December 2026. It starts with three marker bytes and
    // has CRLF line endings, so the readings must come through both unchanged.
    void SetUp() override {
        // 1200 readings from 10:00:00.000 UTC, one every 100 ms.
        std::string text = "\xEF\xBB\xBF";
        for (int i = 0; i < 1200; ++i) {
            char line[64];
            // The stamp for line i is 10:MM:SS.mmm with minute i/600, second i/10%60 and
            // millisecond i%10*100. For example, i = 615 gives 10:01:01.500 and a first value of
            // 60.615.
            std::snprintf(line, sizeof line, "10:%02d:%02d.%03d,60.%03d,0.00%d,-0.0001", i / 600,
                          i / 10 % 60, i % 10 * 100, i % 1000, i % 10);
            FLines.push_back(line);
            text += std::string(line) + "\r\n";
        }
        WriteWholeFile(FDir.Dir() + HourlyRecordName({2026, 12, 14, 10, 0, 0, 0}, Suffix), text);
    }
    // Rate defaults to a million a second so that pacing does not slow the tests. "Now" is fixed
    // at 12:00 on 14 December, so ranges up to 11:00 are not in the future. The tick defaults to
    // the steady clock in milliseconds. The responder is started before it is handed back.
    std::unique_ptr<TBackfillResponder> Responder(int32_t rate = 1000000,
                                                  std::function<int64_t()> tick = nullptr) {
        TBackfillSettings settings;
        settings.Source = {FDir.Dir(), Suffix, true, TLocalZone(std::nullopt)};
        settings.Rate = rate;
        if (!tick)
            tick = [] {
                using namespace std::chrono;
                return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
            };
        auto responder = std::make_unique<TBackfillResponder>(
            settings, FOutput, [] { return Ms(2026, 12, 14, 12, 0); }, tick);
        responder->Start();
        return responder;
    }
    TTempDir FDir;
    std::vector<std::string> FLines;
    TWatchedOutput FOutput;
};

} // namespace

TEST_F(BackfillResponder, ARangeGoesOutInBatchesOfTheFilesDigitsAndEndsWithItsCount) {
    auto responder = Responder();
    responder->Request(
        R"({"id": "gap-1", "from": "2026-12-14T10:00:00.000Z", "to": "2026-12-14T11:00:00.000Z"})");
    ASSERT_TRUE(WaitUntil([&] { return responder->Answered() == 1; }, 10000));
    const std::vector<std::string> messages = FOutput.Messages();
    ASSERT_EQ(messages.size(), 4u);
    // Batch by batch, reading by reading, what the file's lines make.
    std::size_t line = 0;
    for (std::size_t b = 0; b < 3; ++b) {
        std::string expected = R"({"id": "gap-1", "readings": [)";
        // 1200 readings make two full batches of 500 and a last batch of 1200 − 2×500 = 200.
        const std::size_t size = b < 2 ? 500 : 200;
        for (std::size_t i = 0; i < size; ++i, ++line) {
            if (i > 0)
                expected += ", ";
            // Each expected reading comes from its stamp (line × 100 ms after 10:00) and the
            // file's own line. The batch must therefore match ReadingPayload for the file's
            // digits.
            expected += ReadingPayload(
                UnixMsToDateTime(Ms(2026, 12, 14, 10, 0) + static_cast<int64_t>(line) * 100),
                FLines[line]);
        }
        EXPECT_EQ(messages[b], expected + "]}") << "batch " << b;
    }
    EXPECT_EQ(messages[3], R"({"id": "gap-1", "count": 1200})");
    // One note for the answered request, naming its count and its range.
    EXPECT_EQ(FOutput.Notes(), (std::vector<std::string>{
                                   "backfill gap-1: 1200 readings from 2026-12-14T10:00:00.000Z "
                                   "to 2026-12-14T11:00:00.000Z sent again"}));
    // Batches carry no "seq" key.
    EXPECT_EQ(Occurrences(messages[0], "\"seq\""), 0u) << "sent again, not counted live";
}

TEST_F(BackfillResponder, ReadingsThatRepeatAStampOfTheirFileCarryTheirOccurrence) {
    // Three lines share the stamp 11:00:00.100, and an earlier stamp sits between them.
    const std::vector<std::string> lines = {
        "11:00:00.100,60.001,0.001,-0.0001", "11:00:00.100,60.002,0.002,-0.0001",
        "11:00:00.050,60.003,0.003,-0.0001", "11:00:00.100,60.004,0.004,-0.0001"};
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    WriteWholeFile(FDir.Dir() + HourlyRecordName({2026, 12, 14, 11, 0, 0, 0}, Suffix), text);
    auto responder = Responder();
    responder->Request(
        R"({"id": "gap-2", "from": "2026-12-14T11:00:00.000Z", "to": "2026-12-14T11:00:01.000Z"})");
    ASSERT_TRUE(WaitUntil([&] { return responder->Answered() == 1; }, 10000));
    const std::vector<std::string> messages = FOutput.Messages();
    ASSERT_EQ(messages.size(), 2u);
    const auto at = [](int ms) { return UnixMsToDateTime(Ms(2026, 12, 14, 11, 0) + ms); };
    // The first reading at a stamp carries no occurrence. The later ones at 100 ms carry 1 and 2,
    // counted over the file rather than over neighbours, so the 50 ms line between them does not
    // reset the count. Readings keep the file's order and are not sorted.
    EXPECT_EQ(messages[0], R"({"id": "gap-2", "readings": [)" + ReadingPayload(at(100), lines[0]) +
                               ", " + ReadingPayload(at(100), lines[1], 0, 1) + ", " +
                               ReadingPayload(at(50), lines[2]) + ", " +
                               ReadingPayload(at(100), lines[3], 0, 2) + "]}");
    EXPECT_EQ(Occurrences(messages[0], "\"occurrence\": "), 2u);
    EXPECT_EQ(messages[1], R"({"id": "gap-2", "count": 4})");
}

TEST_F(BackfillResponder, BadRequestsAreRefusedAtOnceAndAnEmptyRangeStillEnds) {
    auto responder = Responder();
    // Refusals are sent from Request itself, so they are checked here without waiting.
    responder->Request("{\"id\": \"x\", \"from\": \"yesterday\"");
    responder->Request(
        R"({"id": "late", "from": "2026-12-14T11:00:00Z", "to": "2026-12-14T13:00:00Z"})");
    EXPECT_EQ(FOutput.Messages(),
              (std::vector<std::string>{
                  R"({"id": null, "error": "the request is not a JSON object"})",
                  R"({"id": "late", "error": "the range reaches into the future"})"}));
    // 13 December has no file in the folder, yet the answer still ends, with a count of 0.
    responder->Request(
        R"({"id": "empty", "from": "2026-12-13T10:00:00Z", "to": "2026-12-13T11:00:00Z"})");
    ASSERT_TRUE(WaitUntil([&] { return responder->Answered() == 1; }, 10000));
    EXPECT_EQ(FOutput.Messages().back(), R"({"id": "empty", "count": 0})");
}

TEST_F(BackfillResponder, AFloodOfBadRequestsGetsTenRefusalsASecondAndANote) {
    // The tick is held at 5000 ms, so all 30 junk requests fall in one second. Only
    // MaxRefusalsPerSecond of them are refused out loud, and one note says so. Moving the tick to
    // 6000 opens a new second for one more refusal.
    std::atomic<int64_t> tick{5000};
    auto responder = Responder(1000000, [&] { return tick.load(); });
    for (int i = 0; i < 30; ++i)
        responder->Request("junk");
    EXPECT_EQ(FOutput.Messages().size(),
              static_cast<std::size_t>(TBackfillResponder::MaxRefusalsPerSecond));
    EXPECT_EQ(FOutput.Notes().size(), 1u);
    tick = 6000; // the next second
    responder->Request("junk");
    EXPECT_EQ(FOutput.Messages().size(),
              static_cast<std::size_t>(TBackfillResponder::MaxRefusalsPerSecond) + 1);
}

TEST_F(BackfillResponder, OneAtATimeAShortQueueThenBusyAndAStopEndsInMidAnswer) {
    // With no room, r0 is taken and then waits. FRoomAsked > 0 shows that it is under way before
    // the rest are sent.
    FOutput.FRoom = false; // the way out is full: the first answer waits with its batch
    auto responder = Responder();
    const auto request = [](int n) {
        return "{\"id\": \"r" + std::to_string(n) +
               R"(", "from": "2026-12-14T10:00:00Z", "to": "2026-12-14T11:00:00Z"})";
    };
    responder->Request(request(0));
    ASSERT_TRUE(WaitUntil([&] { return FOutput.FRoomAsked > 0; }, 10000));
    // Sends r1 to r(MaxWaiting + 1). Only the last is refused as busy, and its id r17 means
    // MaxWaiting is 16 behind the answer under way.
    for (int n = 1; n <= static_cast<int>(TBackfillResponder::MaxWaiting) + 1; ++n)
        responder->Request(request(n));
    EXPECT_EQ(FOutput.Messages(), (std::vector<std::string>{R"({"id": "r17", "error": "busy"})"}));
    const auto before = std::chrono::steady_clock::now();
    // Stop must end the waiting answer without sending its batch or its end. Answered stays 0, and
    // any later request is refused as stopping.
    responder->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5))
        << "a waiting answer ends at the stop";
    EXPECT_EQ(FOutput.Messages().size(), 1u) << "no batch and no end after the stop";
    EXPECT_EQ(responder->Answered(), 0u);
    responder->Request(request(99));
    EXPECT_EQ(FOutput.Messages().back(), R"({"id": "r99", "error": "the monitor is stopping"})");
}

TEST_F(BackfillResponder, RoomAgainLetsTheWaitingAnswersGoInTurn) {
    // Two one-minute requests wait while there is no room, and nothing goes out. When room
    // returns, both are answered in the order asked.
    FOutput.FRoom = false;
    auto responder = Responder();
    for (const char* id : {"a", "b"})
        responder->Request(std::string("{\"id\": \"") + id +
                           R"(", "from": "2026-12-14T10:00:00Z", "to": "2026-12-14T10:01:00Z"})");
    ASSERT_TRUE(WaitUntil([&] { return FOutput.FRoomAsked > 0; }, 10000));
    EXPECT_TRUE(FOutput.Messages().empty());
    FOutput.FRoom = true;
    ASSERT_TRUE(WaitUntil([&] { return responder->Answered() == 2; }, 10000));
    // A minute of readings: 500 and 100, then the end, for each in the order asked.
    const std::vector<std::string> messages = FOutput.Messages();
    // A minute at 100 ms is 600 readings: batches of 500 and 100, then the end, making three
    // messages per request.
    ASSERT_EQ(messages.size(), 6u);
    for (std::size_t r = 0; r < 2; ++r) {
        const std::string id = r == 0 ? "a" : "b";
        // rfind at position 0 returning 0 checks that the message starts with this prefix.
        EXPECT_EQ(messages[r * 3].rfind("{\"id\": \"" + id + "\", \"readings\": [", 0), 0u);
        EXPECT_EQ(Occurrences(messages[r * 3], "\"time\""), 500u);
        EXPECT_EQ(Occurrences(messages[r * 3 + 1], "\"time\""), 100u);
        EXPECT_EQ(messages[r * 3 + 2], "{\"id\": \"" + id + "\", \"count\": 600}");
    }
}
