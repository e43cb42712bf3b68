// The sample pipeline: packets accepted and rejected, median, histories, read-outs,
// chart, timers, and the order in which the triggers see a reading.
#include "MedianDebugText.h"
#include "MonitorCoreFixture.h"

#include <cstring>
#include <limits>

namespace {

// Every test here starts with settings loaded, a run begun and the counting fake as trigger stage;
// the stage is detached before the base tear-down destroys the core.
class MonitorCoreTest : public MonitorCoreFixture {
protected:
    void SetUp() override {
        MonitorCoreFixture::SetUp();
        Load();
        FCore->SetTriggerStage(&FStage);
    }
    void TearDown() override {
        FCore->SetTriggerStage(nullptr);
        MonitorCoreFixture::TearDown();
    }
    TFakeTriggerStage FStage;
};

// Counts map to hertz as 120 − count ÷ 2500: 150000 is 60.000, 149995 is 60.002, and 250000 and
// 50000 give 20.000 and 100.000, the accepted limits. 250001 and 49999 fall just outside and are
// logged with their frequency rounded to three places. An empty or non-numeric second field shows
// 0.0 V, and -6400 gives -14.6 V. A first field that is not a plain non-negative integer is a
// parse error, logged with control characters written as \x hex.
TEST_F(MonitorCoreTest, PacketsAcceptedAndRejected) {
    struct TCase {
        std::string Packet;
        const char* Freq; // read-out; nullptr: rejected
        const char* Volts;
        std::string Log; // message logged for a rejected packet
    } const cases[] = {
        {"150000", "60.000", "0.0", ""},
        {"149995", "60.002", "0.0", ""},
        {"150005", "59.998", "0.0", ""},
        {"150000,52467", "60.000", "120.0", ""},
        {"150000,", "60.000", "0.0", ""},
        {"150000,abc", "60.000", "0.0", ""},
        {"150000,-6400", "60.000", "-14.6", ""},
        {"150000,1,2", "60.000", "0.0", ""},
        {"250000", "20.000", "0.0", ""},
        {"50000", "100.000", "0.0", ""},
        {"250001", nullptr, "", "Bad data: f=20.000 Hz"},
        {"0", nullptr, "", "Bad data: f=120.000 Hz"},
        {"275000", nullptr, "", "Bad data: f=10.000 Hz"},
        {"49999", nullptr, "", "Bad data: f=100.000 Hz"},
        {"abc", nullptr, "", "Bad packet (parse error): abc"},
        {"-5", nullptr, "", "Bad packet (parse error): -5"},
        {",150000", nullptr, "", "Bad packet (parse error): ,150000"},
        {"", nullptr, "", "Bad packet (parse error): "},
        {"1.5e5", nullptr, "", "Bad packet (parse error): 1.5e5"},
        {"15\r\n00", nullptr, "", "Bad packet (parse error): 15\\x0D\\x0A00"},
    };
    int64_t total = 0;
    int32_t discards = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE("packet \"" + c.Packet + "\"");
        FView.Readouts.clear();
        const std::size_t logLines = LogLines().size();
        const int calls = FStage.FrequencyCalls;
        FCore->BeginRun(); // the reading seeds the median window: the read-out shows it
        FCore->ProcessPacket(c.Packet);
        // Every packet, good or bad, counts in TotalPackets and enables the no-data timer.
        EXPECT_EQ(FCore->TotalPackets(), ++total);
        EXPECT_TRUE(FCore->OnlineTimer().Enabled());
        if (c.Freq) {
            EXPECT_EQ(FView.Readouts[TReadout::Freq], c.Freq);
            EXPECT_EQ(FView.Readouts[TReadout::Volts], c.Volts);
            EXPECT_EQ(FStage.FrequencyCalls, calls + 1);
            EXPECT_EQ(LogLines().size(), logLines);
        } else {
            EXPECT_TRUE(FView.Readouts.empty());
            EXPECT_EQ(FStage.FrequencyCalls, calls);
            // The discard count runs across the whole loop, so the panel shows the cumulative
            // total.
            EXPECT_EQ(FView.Panels[spBadPackets], "Bad packets: " + std::to_string(++discards));
            const std::vector<std::string> log = LogLines();
            ASSERT_EQ(log.size(), logLines + 1);
            EXPECT_EQ(Message(log.back()), c.Log);
        }
        EXPECT_EQ(FCore->DataDiscards(), discards);
    }
}

TEST_F(MonitorCoreTest, RejectedPacketTouchesNoHistoryNorWatchdog) {
    FCore->ProcessPacket("150000");
    // The watchdog is switched off after the good packet to show that rejected packets don't turn
    // it back on. times[1] stays 0 because the first reading set only the newest time.
    FCore->WatchDogTimer().SetEnabled(false);
    const float last = FCore->LastKnownFreq();
    const TDateTime newest = FCore->SampleTimeArray()[0];
    FClock.AdvanceMs(100);
    for (const char* bad : {"x", "0"})
        FCore->ProcessPacket(bad);
    EXPECT_FALSE(FCore->WatchDogTimer().Enabled());
    EXPECT_EQ(FCore->LastKnownFreq(), last);
    EXPECT_EQ(FCore->SampleTimeArray()[0], newest);
    EXPECT_EQ(FCore->SampleTimeArray()[1], 0.0);
}

TEST_F(MonitorCoreTest, BadDataUsesTheUsersDecimalSeparator) {
    TFormatSettings fs;
    fs.DecimalSeparator = ",";
    SetUserFormat(fs);
    // Count 0 is 120 Hz, over the limit, and the logged frequency uses the comma set through
    // SetUserFormat; TearDown restores the default format.
    FCore->ProcessPacket("0");
    EXPECT_EQ(Message(LogLines().back()), "Bad data: f=120,000 Hz");
}

TEST_F(MonitorCoreTest, FirstReadingSeedsEveryBuffer) {
    FCore->ProcessPacket("149995"); // 60.002 Hz
    const float f = FCore->LastKnownFreq();
    // The first accepted reading clears FirstReading and copies its value into every median slot
    // and every frequency entry, but sets only the newest time; older times stay 0.
    EXPECT_FALSE(FCore->FirstReading());
    for (float slot : FCore->FreqReadingArray())
        EXPECT_EQ(slot, f);
    EXPECT_EQ(FCore->FreqLongArray()[0], f);
    EXPECT_EQ(FCore->SampleTimeArray()[0], StartTime());
    for (std::size_t i = 1; i < FCore->FreqLongArray().Size(); ++i) {
        ASSERT_EQ(FCore->FreqLongArray()[i], f) << i;
        ASSERT_EQ(FCore->SampleTimeArray()[i], 0.0) << i;
    }
}

TEST_F(MonitorCoreTest, VoltageHistoryWaitsForTheFirstVoltage) {
    FCore->ProcessPacket("150000");
    // While VoltFirstReading is set, a packet without voltage calls no voltage trigger and stores
    // nothing; the first voltage then fills the whole history, which the oldest entry shows.
    EXPECT_EQ(FStage.VoltageCalls, 0);
    EXPECT_TRUE(FCore->VoltFirstReading());
    EXPECT_EQ(FCore->VoltLongArray()[0], 0.0f);
    FCore->ProcessPacket("150000,52467");
    EXPECT_EQ(FStage.VoltageCalls, 1);
    EXPECT_NEAR(FStage.LastVolt, 119.9993f, 1e-3);
    EXPECT_FALSE(FCore->VoltFirstReading());
    const std::size_t last = FCore->VoltLongArray().Size() - 1;
    EXPECT_NEAR(FCore->VoltLongArray()[last], 119.9993f, 1e-3);
    EXPECT_NEAR(FCore->LastKnownVolt(), 119.9993f, 1e-3);
    // A reading without voltage stores 0, keeps the last known voltage, skips the
    // voltage triggers.
    FCore->ProcessPacket("150000,x");
    EXPECT_EQ(FCore->VoltLongArray()[0], 0.0f);
    EXPECT_NEAR(FCore->VoltLongArray()[1], 119.9993f, 1e-3);
    EXPECT_NEAR(FCore->LastKnownVolt(), 119.9993f, 1e-3);
    EXPECT_EQ(FStage.VoltageCalls, 1);
    // One frequency check for each of the three packets, but only one voltage check.
    EXPECT_EQ(FStage.FrequencyCalls, 3);
}

TEST_F(MonitorCoreTest, HistoriesShiftOneEntryPerReading) {
    const int counts[] = {150000, 149995, 150005, 149990};
    for (int count : counts) {
        FCore->ProcessPacket(std::to_string(count));
        // 167 ms is about one sample period at ten cycles per sample (10 ÷ 60 Hz).
        FClock.AdvanceMs(167);
    }
    const THistory<TDateTime>& times = FCore->SampleTimeArray();
    for (int age = 0; age < 4; ++age)
        EXPECT_NEAR((times[0] - times[static_cast<std::size_t>(age)]) * 86400000.0, 167.0 * age,
                    0.5);
    EXPECT_EQ(times[4], 0.0);
    // The value passed to the frequency triggers is the median just stored at index 0.
    EXPECT_EQ(FStage.LastMedian, FCore->FreqLongArray()[0]);
    const TFreqReadingArray& slots = FCore->FreqReadingArray();
    // Median slots run newest first: 149990, 150005 and 149995, then the seeding 150000 in every
    // slot back to 19.
    EXPECT_NEAR(slots[0], 60.004f, 1e-4);
    EXPECT_NEAR(slots[1], 59.998f, 1e-4);
    EXPECT_NEAR(slots[2], 60.002f, 1e-4);
    EXPECT_NEAR(slots[3], 60.000f, 1e-4);
    EXPECT_NEAR(slots[19], 60.000f, 1e-4);
}

TEST_F(MonitorCoreTest, MedianLengthSettingCases) {
    struct TCase {
        int32_t Length;
        float Expected;
    } const cases[] = {
        {3, 60.000f}, {2, 60.005f}, {1, 60.010f}, {0, 60.010f}, {-4, 60.010f},
    };
    for (const TCase& c : cases) {
        // After 60.000 fills every slot and 60.010 arrives, a length of 3 takes the middle of
        // 60.010, 60.000 and 60.000, and a length of 2 averages them to 60.005. A length of 1,
        // zero or a negative value takes only the newest reading.
        FCore->EditSettings().FShortAvgCount = c.Length;
        FCore->BeginRun();
        FCore->ProcessPacket("150000"); // 60.000 seeds every slot
        FCore->ProcessPacket("149975"); // 60.010
        EXPECT_NEAR(FCore->FreqLongArray()[0], c.Expected, 1e-5) << "length " << c.Length;
    }
}

TEST_F(MonitorCoreTest, CalcMedianOddEvenAndClamped) {
    TFreqReadingArray slots{};
    const float values[] = {60.004f, 59.990f, 60.020f, 60.001f, 59.999f, 60.000f};
    std::copy(std::begin(values), std::end(values), slots.begin());
    for (std::size_t i = 6; i < slots.size(); ++i)
        slots[i] = 61.0f + static_cast<float>(i); // large, only reached beyond N = 6
    struct TCase {
        int N;
        float Expected;
    } const cases[] = {
        {1, 60.004f}, {2, static_cast<float>((60.004 + static_cast<double>(59.990f)) / 2)},
        {3, 60.004f}, {4, static_cast<float>((static_cast<double>(60.001f) + 60.004f) / 2)},
        {5, 60.001f}, {6, static_cast<float>((static_cast<double>(60.000f) + 60.001f) / 2)},
        {0, 60.004f}, {-1, 60.004f},
        {20, 70.5f}, // six small values, then 67 .. 80: the middle pair is 70 and 71
        {99, 70.5f},
    };
    // N = 20 sorts all twenty slots and averages the middle pair, and N = 99 is held to twenty and
    // gives the same result. Zero or negative N act as 1. Even N averages in double before
    // converting to float, as the expected values do.
    for (const TCase& c : cases)
        EXPECT_EQ(FCore->CalcMedian(slots, c.N), c.Expected) << "N = " << c.N;
    // The recording view reports the debug window hidden, so no listing is sent.
    EXPECT_EQ(FView.DebugTexts, 0);
}

// Windows of every length with ties, signed zeros, infinities and NaN: the median and the
// sorted listing must be those a plain stable bubble sort gives.
TEST_F(MonitorCoreTest, CalcMedianSortsAsTheBubbleSortDoes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float pool[] = {60.0f, 59.99f, 60.01f, 60.0f, -0.0f, 0.0f, inf, -inf, 59.99f, 61.5f};
    FView.DebugVisible = true;
    uint32_t seed = 12345;
    // A fixed-seed linear congruential generator gives the same 400 rounds on every run, using the
    // top 24 bits of each step.
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + static_cast<int>(next() % 20);
        TFreqReadingArray slots{};
        for (float& slot : slots)
            slot = pool[next() % std::size(pool)];
        // Every fifth round places a NaN within the first n slots. Since any comparison with NaN
        // is false, the reference sort never swaps it, and no value moves across it.
        if (round % 5 == 0)
            slots[next() % static_cast<unsigned>(n)] = nan;
        TFreqReadingArray expected{};
        std::copy_n(slots.begin(), n, expected.begin());
        // Only a strict greater-than swaps, so equal values, -0.0 beside 0.0 included, keep their
        // original order.
        for (int pass = 1; pass < n; ++pass)
            for (int k = 0; k + 1 < n; ++k)
                if (expected[k] > expected[k + 1])
                    std::swap(expected[k], expected[k + 1]);
        const float median = n % 2 == 1
                                 ? expected[n / 2]
                                 : static_cast<float>((static_cast<double>(expected[n / 2 - 1]) +
                                                       static_cast<double>(expected[n / 2])) /
                                                      2.0);
        const float got = FCore->CalcMedian(slots, n);
        // memcmp compares bit patterns, so a 0.0 where -0.0 was expected, or a NaN from the wrong
        // place, fails where == would not.
        EXPECT_EQ(std::memcmp(&got, &median, sizeof got), 0) << "round " << round << ", N " << n;
        // MedianDebugText builds the expected listing from the raw slots, the sorted copy, n and
        // the median.
        EXPECT_EQ(FView.DebugText, MedianDebugText(slots, expected, n, median))
            << "round " << round << ", N " << n;
    }
}

TEST_F(MonitorCoreTest, CalcMedianDebugListingWhenTheWindowIsVisible) {
    FView.DebugVisible = true;
    TFreqReadingArray slots{};
    slots[0] = 60.010f;
    slots[1] = 59.990f;
    slots[2] = 60.004f;
    slots[3] = 60.0f;
    FCore->CalcMedian(slots, 4);
    // The middle pair is 60.000 and 60.004, so the median is 60.002; the mean of the four is
    // 60.001, and 60.010 − 59.990 gives a 20 mHz range. Lines end in CR LF.
    EXPECT_EQ(FView.DebugText, " Raw     Sorted\r\n"
                               "60.010 - 59.990\r\n"
                               "59.990 - 60.000\r\n"
                               "60.004 - 60.004\r\n"
                               "60.000 - 60.010\r\n"
                               "\r\n"
                               "Median  = 60.002\r\n"
                               "Average = 60.001\r\n"
                               "Range   = 20 mHz");
    slots[0] = 9.5f; // "##" prints no leading zero: 9.500
    FCore->CalcMedian(slots, 1);
    // With one slot the range is zero, and nothing is printed between "=" and "mHz".
    EXPECT_EQ(FView.DebugText, " Raw     Sorted\r\n9.500 - 9.500\r\n\r\n"
                               "Median  = 9.500\r\nAverage = 9.500\r\nRange   =  mHz");
}

TEST_F(MonitorCoreTest, ReadoutsUseTheirPicturesAndTheUsersFormat) {
    FStage.Outputs = {-0.0041f, 0.00123f};
    // 65000 counts gives 148.7 V. Delta shows three decimals and VTROCOut four, each with a minus
    // sign only while the rounded value is not zero.
    FCore->ProcessPacket("149995,65000");
    EXPECT_EQ(FView.Readouts[TReadout::Freq], "60.002");
    EXPECT_EQ(FView.Panels[spFrequency], "60.002");
    EXPECT_EQ(FView.Readouts[TReadout::DeltaOut], "-0.004");
    EXPECT_EQ(FView.Readouts[TReadout::VTROCOut], "0.0012");
    EXPECT_EQ(FView.Readouts[TReadout::Volts], "148.7");

    TFormatSettings fs;
    fs.DecimalSeparator = ",";
    SetUserFormat(fs);
    FStage.Outputs = {-0.0004f, -0.00006f}; // rounds to zero: no minus sign
    FCore->ProcessPacket("150000");
    EXPECT_EQ(FView.Readouts[TReadout::Freq], "60,002"); // median of the last ten
    EXPECT_EQ(FView.Readouts[TReadout::DeltaOut], "0,000");
    EXPECT_EQ(FView.Readouts[TReadout::VTROCOut], "-0,0001");
    EXPECT_EQ(FView.Readouts[TReadout::Volts], "0,0");
}

TEST_F(MonitorCoreTest, ChartIsRedrawnEveryPlotEveryReadings) {
    struct TCase {
        int32_t PlotEvery;
        int Readings, Redraws;
    } const cases[] = {{1, 5, 5}, {3, 7, 2}, {0, 4, 4}, {-2, 3, 3}};
    // PlotCount carries over between cases, so each case drains it to zero afterwards. PlotEvery 3
    // over seven readings redraws at the third and sixth, giving 2, and zero or negative values
    // act as 1.
    for (const TCase& c : cases) {
        FCore->EditSettings().FPlotEvery = c.PlotEvery;
        FView.Redraws = 0;
        for (int i = 0; i < c.Readings; ++i)
            FCore->ProcessPacket("150000");
        FCore->ProcessPacket("bad"); // rejected packets never count
        EXPECT_EQ(FView.Redraws, c.Redraws) << "plot every " << c.PlotEvery;
        // Start the next case with an empty count.
        while (FCore->PlotCount() != 0)
            FCore->ProcessPacket("150000");
    }
}

TEST_F(MonitorCoreTest, AcceptedReadingRestartsTheWatchdogPeriod) {
    FCore->ProcessPacket("150000");
    EXPECT_TRUE(FCore->WatchDogTimer().Enabled());
    int fired = 0;
    FCore->SetWatchDogHandler([&] { ++fired; });
    FClock.AdvanceMs(10000);
    // The watchdog fires 15 s after the latest accepted reading, at 25000 ms rather than at 15000.
    FCore->ProcessPacket("150000"); // restarts the 15 s period
    FClock.AdvanceMs(10000);
    FTimers.Poll();
    EXPECT_EQ(fired, 0);
    FClock.AdvanceMs(5000);
    FTimers.Poll();
    EXPECT_EQ(fired, 1);
}

TEST_F(MonitorCoreTest, AnyPacketRestartsTheNoDataPeriod) {
    int fired = 0;
    FCore->SetOnlineTimerHandler([&] { ++fired; });
    FCore->OnlineTimer().SetEnabled(true);
    FClock.AdvanceMs(15000);
    // A rejected packet at 15000 ms still restarts the 20 s no-data period, so the handler fires
    // at 35000 ms instead of 20000.
    FCore->ProcessPacket("garbage");
    FClock.AdvanceMs(15000);
    FTimers.Poll();
    EXPECT_EQ(fired, 0);
    FClock.AdvanceMs(5000);
    FTimers.Poll();
    EXPECT_EQ(fired, 1);
}

TEST_F(MonitorCoreTest, WithoutTriggerStageDeltaAndRocAreZero) {
    FCore->SetTriggerStage(nullptr);
    FCore->ProcessPacket("150000,52467");
    EXPECT_EQ(FView.Readouts[TReadout::DeltaOut], "0.000");
    EXPECT_EQ(FView.Readouts[TReadout::VTROCOut], "0.0000");
    const auto lines = ReadFileLines(FCore->CurrentFilename());
    ASSERT_EQ(lines.size(), 1u);
    // With no stage, delta and VTROCOut are 0. The data file line holds the time with
    // milliseconds, then frequency, voltage, delta and VTROCOut, separated by commas.
    EXPECT_EQ(lines[0], "14:03:07.250,60.000,120.0,0.000,0.0000");
}

// The triggers see the reading already in the histories, frequency triggers first.
class TOrderCheckingStage : public TFakeTriggerStage {
public:
    // Keeps a reference to the core, so the stage must not outlive it; here both live inside the
    // test.
    explicit TOrderCheckingStage(const TMonitorCore& core) : FCore(core) {}
    TTriggerOutputs CheckFrequencyTriggers(float median) override {
        // Comparing the newest history entries during the call shows the reading was stored before
        // the triggers ran.
        SawNewest =
            FCore.FreqLongArray()[0] == median && FCore.SampleTimeArray()[0] == CurrentTime(true);
        Order += "F";
        return TFakeTriggerStage::CheckFrequencyTriggers(median);
    }
    void CheckVoltageTriggers(float v) override {
        SawVoltage = FCore.VoltLongArray()[0] == v;
        Order += "V";
    }
    const TMonitorCore& FCore;
    bool SawNewest = false, SawVoltage = false;
    std::string Order;
};

TEST_F(MonitorCoreTest, TriggersSeeTheNewReadingInTheHistories) {
    TOrderCheckingStage stage(*FCore);
    FCore->SetTriggerStage(&stage);
    FCore->ProcessPacket("150000");
    FClock.AdvanceMs(167);
    FCore->ProcessPacket("149990,52467");
    EXPECT_TRUE(stage.SawNewest);
    EXPECT_TRUE(stage.SawVoltage);
    // The first packet has no voltage and calls only the frequency check; the second calls
    // frequency then voltage.
    EXPECT_EQ(stage.Order, "FFV");
}

} // namespace
