// The data folder on a small file system of its own that fills up or turns read-only
// while the headless monitor records: nothing may be lost or torn, and each outage is
// reported once when it starts and once when it ends. Needs the right to mount (root);
// skipped with a message elsewhere.
#include "E2eFixture.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A 2 MB tmpfs, unmounted however the test ends.
class TSmallFileSystem {
public:
    explicit TSmallFileSystem(const std::string& dir) : FDir(dir) {
        std::filesystem::create_directories(dir);
        if (::mount("ondrix-test", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, Options) == 0)
            FMounted = true;
        else
            FError = std::strerror(errno);
    }
    ~TSmallFileSystem() {
        if (FMounted)
            ::umount2(FDir.c_str(), MNT_DETACH);
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

    bool Mounted() const { return FMounted; }
    const std::string& Error() const { return FError; }

    // Takes every free byte with one file, after a reserve of reserveBytes in another.
    void Fill(std::size_t reserveBytes = 0) const {
        if (reserveBytes > 0) {
            const std::string reserve(reserveBytes, 'r');
            WriteWholeFile(Reserve(), reserve);
        }
        const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        static const char block[65536] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }
    // Frees the reserve only: part of the space.
    void FreeReserve() const { ::unlink(Reserve().c_str()); }
    void Free() const {
        ::unlink(Filler().c_str());
        FreeReserve();
    }

    // Read-only or writable again. A remount fails while a file is open for writing, which
    // the monitor does for a moment per reading: try again then.
    bool SetReadOnly(bool readOnly) const {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return WaitUntil(
            [&] { return ::mount(nullptr, FDir.c_str(), nullptr, flags, Options) == 0; }, 5000);
    }

private:
    static constexpr const char* Options = "size=2m,mode=0755";
    std::string Filler() const { return FDir + "filler"; }
    std::string Reserve() const { return FDir + "reserve"; }

    std::string FDir;
    bool FMounted = false;
    std::string FError;
};

class WriteFailureTest : public E2eFixture {
protected:
    void SetUp() override {
        FFs = std::make_unique<TSmallFileSystem>(Data());
        if (!FFs->Mounted())
            GTEST_SKIP() << "cannot mount a small file system for the data folder (" << FFs->Error()
                         << "); this test needs root";
    }
    // Unmounted once the programs are gone.
    void TearDown() override {
        FMonitor.reset();
        FSim.reset();
        FFs.reset();
    }

    static constexpr int Rate = 20;
    static constexpr int Packets = 30 * Rate; // 30 s of readings

    // Starts the simulator paused and the monitor, then lets the readings flow.
    void Start() {
        WriteIni();
        FSim = std::make_unique<TChildProcess>(
            Sim(),
            std::vector<std::string>{"--link", Tty(), "--rate", std::to_string(Rate), "--packets",
                                     std::to_string(Packets), "--start-paused"},
            Out("sim.out"), Out("sim.err"));
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(Tty()); }, 5000));
        FMonitor = std::make_unique<TChildProcess>(
            Ondrix(), std::vector<std::string>{"--headless", "--ini", Ini()}, Out("ondrix.out"),
            Out("ondrix.err"));
        ASSERT_TRUE(WaitUntil([&] { return Logged("Going online."); }, 10000))
            << ReadWholeFile(Out("ondrix.err"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // the port is cleared
        FSim->Signal(SIGUSR2);
        ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= 2 * Rate; }, 10000));
    }

    // Every packet sent is one whole line, the log tells of one failure and one recovery,
    // and stderr had the failure while it lasted.
    void ExpectNothingLostOrTorn() {
        ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= Packets; }, 40000))
            << HourlyLines().size() << " lines of " << Packets;
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // nothing more may come
        FMonitor->Signal(SIGTERM);
        EXPECT_EQ(FMonitor->Wait(10000), 0);
        FSim->Signal(SIGTERM); // it stays on after its last packet
        EXPECT_EQ(FSim->Wait(5000), 0);

        static const std::regex line(R"(\d\d:\d\d:\d\d\.\d{3},\d+\.\d{3},-?\d\.\d{3},-?\d\.\d{4})");
        std::string previous;
        for (const std::string& file : HourlyFiles()) {
            const std::string bytes = ReadWholeFile(file);
            EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << file;
            EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << file;
            for (const std::string& l : ReadFileLines(file)) {
                EXPECT_TRUE(std::regex_match(l, line)) << "torn: " << l;
                EXPECT_GE(l.substr(0, 12),
                          previous.substr(0, std::min<std::size_t>(12, previous.size())))
                    << "out of order: " << previous << " then " << l;
                previous = l;
            }
        }
        EXPECT_EQ(HourlyLines().size(), static_cast<std::size_t>(Packets));

        const std::vector<std::string> log = LogMessages();
        static const std::regex stamped(R"(\d\d-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} - .+)");
        for (const std::string& l : ReadFileLines(Data() + "Ondrixlog.txt"))
            EXPECT_TRUE(std::regex_match(l, stamped)) << "torn log line: " << l;
        const auto starting = [&](const std::string& prefix) {
            return std::count_if(log.begin(), log.end(),
                                 [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
        };
        EXPECT_EQ(starting("File write error: "), 1) << ::testing::PrintToString(log);
        EXPECT_EQ(starting("Data files written again after "), 1) << ::testing::PrintToString(log);
        EXPECT_NE(ReadWholeFile(Out("ondrix.err")).find("File write error: "), std::string::npos);
    }

    std::unique_ptr<TSmallFileSystem> FFs;
    std::unique_ptr<TChildProcess> FSim;
    std::unique_ptr<TChildProcess> FMonitor;
};

} // namespace

TEST_F(WriteFailureTest, DiskFullForTwentySecondsLosesNothing) {
    Start();
    FFs->Fill();
    std::this_thread::sleep_for(std::chrono::seconds(20));
    FFs->Free();
    ExpectNothingLostOrTorn();
}

TEST_F(WriteFailureTest, ReadOnlyDataFolderForTwentySecondsLosesNothing) {
    Start();
    ASSERT_TRUE(FFs->SetReadOnly(true));
    std::this_thread::sleep_for(std::chrono::seconds(20));
    ASSERT_TRUE(FFs->SetReadOnly(false));
    ExpectNothingLostOrTorn();
}

TEST_F(WriteFailureTest, ABacklogBiggerThanThePartlyFreedSpaceFillsItWithinTwoSeconds) {
    Start();
    FFs->Fill(8192);
    // About 400 readings of 34 bytes wait: more than the 8 KiB freed below.
    std::this_thread::sleep_for(std::chrono::seconds(20));
    const std::size_t before = HourlyLines().size();
    FFs->FreeReserve();
    const auto freed = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() > before; }, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - freed, std::chrono::milliseconds(2000));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(HourlyLines().size(), before + 400) << "more fitted than was freed";
    FFs->Free();
    ExpectNothingLostOrTorn(); // in order, whole, each line once
}

TEST_F(WriteFailureTest, AStopWhileTheDataFolderIsReadOnlyReportsTheLostReadingsAndEndsWithThree) {
    Start();
    ASSERT_TRUE(FFs->SetReadOnly(true));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    FSim->Signal(SIGUSR1); // no more readings: the count below is exact
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto stop = std::chrono::steady_clock::now();
    FMonitor->Signal(SIGTERM);
    EXPECT_EQ(FMonitor->Wait(15000), 3);
    // It tried for five seconds, not much longer.
    EXPECT_LT(std::chrono::steady_clock::now() - stop, std::chrono::milliseconds(8000));
    FSim->Signal(SIGTERM);
    ASSERT_EQ(FSim->Wait(5000), 0);

    const std::string err = ReadWholeFile(Out("ondrix.err"));
    static const std::regex lost(
        R"(ondrix: (\d+) readings from (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) UTC to (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) UTC could not be written to ([^\n]*) and are lost\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(err, m, lost)) << err;
    EXPECT_EQ(m[4].str(), Data());
    EXPECT_LT(m[2].str(), m[3].str());
    std::smatch sent;
    const std::string simOut = ReadWholeFile(Out("sim.out"));
    ASSERT_TRUE(std::regex_search(simOut, sent, std::regex(R"(sent (\d+) packets)"))) << simOut;
    // Every reading sent is either in the files or counted as lost.
    EXPECT_EQ(HourlyLines().size() + std::stoul(m[1].str()), std::stoul(sent[1].str()));
    EXPECT_GE(std::stoul(m[1].str()), 3u * Rate);
}
