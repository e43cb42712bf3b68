// The web view of a real monitor: ondrix-sim at 60 readings a second over a
// pseudo-terminal, ondrix --headless serving HTTP on loopback, requests over real sockets.
#include "E2eFixture.h"
#include "HttpClient.h"
#include "WebSocketReader.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

class WebApiTest : public E2eFixture {
protected:
    int FPort = FreePort();

    std::string WebSection(const std::string& extra = "") const {
        return "[Web]\r\nEnabled=1\r\nPort=" + std::to_string(FPort) + "\r\n" + extra;
    }
    // Starts the monitor with the web view and waits until it answers.
    std::unique_ptr<TChildProcess> StartServing(const std::string& webExtra = "") {
        WriteIni("Cycles per sample=1\r\n", WebSection(webExtra));
        auto monitor = StartMonitor();
        EXPECT_TRUE(WaitUntil([&] { return HttpGet(FPort, "/api/status").Status != 0; }, 10000))
            << ReadWholeFile(Out("ondrix.err"));
        return monitor;
    }
    int HealthStatus() const { return HttpGet(FPort, "/health").Status; }
};

TEST_F(WebApiTest, HealthFollowsTheReadingsWhileTheSimulatorPauses) {
    auto sim = StartSim({"--rate", "60", "--voltage"});
    auto monitor = StartServing();
    ASSERT_TRUE(WaitUntil([&] { return HealthStatus() == 200; }, 10000));

    sim->Signal(SIGUSR1); // falls silent: 3 periods + 2 s later the monitor is not healthy
    ASSERT_TRUE(WaitUntil([&] { return HealthStatus() == 503; }, 10000));
    const THttpReply paused = HttpGet(FPort, "/health");
    EXPECT_NE(paused.Body.find("last reading"), std::string::npos) << paused.Body;
    EXPECT_NE(paused.Head.find("application/json"), std::string::npos);

    sim->Signal(SIGUSR2);
    EXPECT_TRUE(WaitUntil([&] { return HealthStatus() == 200; }, 10000));
}

TEST_F(WebApiTest, MetricsPassPromtoolAndCountTheReadings) {
    auto sim = StartSim({"--rate", "60", "--voltage", "--scenario", "mixed"});
    auto monitor = StartServing();
    ASSERT_TRUE(WaitUntil([&] { return HealthStatus() == 200; }, 10000));
    const THttpReply metrics = HttpGet(FPort, "/metrics");
    ASSERT_EQ(metrics.Status, 200);
    EXPECT_NE(metrics.Head.find("text/plain; version=0.0.4"), std::string::npos);
    for (const char* name : {"ondrix_readings_total ", "ondrix_frequency_hertz ",
                             "ondrix_voltage_volts ", "ondrix_link_up 1", "ondrix_web_clients 0"})
        EXPECT_NE(metrics.Body.find(name), std::string::npos) << name;
    WriteWholeFile(Out("metrics.txt"), metrics.Body);
    const int rc = std::system(("promtool check metrics < '" + Out("metrics.txt") + "' > '" +
                                Out("promtool.out") + "' 2>&1")
                                   .c_str());
    EXPECT_EQ(rc, 0) << ReadWholeFile(Out("promtool.out")) << metrics.Body;
}

TEST_F(WebApiTest, BadRequestsGetA4xxOrAreClosedAndEveryReadingIsStillRecorded) {
    constexpr int Packets = 900; // 15 s at 60/s
    auto sim = StartSim(
        {"--rate", "60", "--voltage", "--packets", std::to_string(Packets), "--start-paused"});
    auto monitor = StartServing("Max Clients=2\r\n");
    sim->Signal(SIGUSR2); // the monitor listens: from now on no packet may go missing
    const std::string host = "Host: 127.0.0.1:" + std::to_string(FPort) + "\r\n";

    // A client that opens a live view and never reads a byte of it.
    const int silent = ConnectLoopback(FPort);
    ASSERT_GE(silent, 0);
    SendAll(silent, WebSocketUpgrade(FPort));

    struct TCase {
        std::string Request;
        int Status; // 0: closed without an answer is as good as a 4xx
    };
    const std::string bigHeader = "X-Big: " + std::string(100000, 'a') + "\r\n";
    const TCase cases[] = {
        {"GET /api/day?date=2025-02-30 HTTP/1.1\r\n" + host + "\r\n", 400},
        {"GET /api/day?date=2025-03-09&from=7200&to=3600 HTTP/1.1\r\n" + host + "\r\n", 400},
        {"GET /api/day?date=2025-03-09&columns=1000000000 HTTP/1.1\r\n" + host + "\r\n", 400},
        {"GET /api/events?from=2025-03-09&to=2025-03-01 HTTP/1.1\r\n" + host + "\r\n", 400},
        {"GET /files/2025-03-09/../../../etc/passwd HTTP/1.1\r\n" + host + "\r\n", 404},
        {"GET /assets/%2e%2e%2fsettings.ini HTTP/1.1\r\n" + host + "\r\n", 404},
        {"GET /../../etc/passwd HTTP/1.1\r\n" + host + "\r\n", 404},
        {"GET /nothing HTTP/1.1\r\n" + host + "\r\n", 404},
        {"DELETE /files/2025-03-09/00 HTTP/1.1\r\n" + host + "\r\n", 405},
        {"GET /api/status?" + std::string(3000, 'x') + " HTTP/1.1\r\n" + host + "\r\n", 414},
        {"GET / HTTP/1.1\r\n" + host + bigHeader + "\r\n", 431},
        {"GET /ws HTTP/1.1\r\n" + host + "\r\n", 400},
    };
    for (const TCase& c : cases) {
        const THttpReply reply = HttpRaw(FPort, c.Request);
        const std::string shown = c.Request.substr(0, std::min<std::size_t>(c.Request.size(), 70));
        if (reply.Status == 0) {
            EXPECT_TRUE(c.Status >= 414) << "closed without an answer: " << shown;
        } else {
            EXPECT_EQ(reply.Status, c.Status) << shown << "\n" << reply.Body;
        }
        if (reply.Status >= 400 && reply.Status < 500) {
            EXPECT_NE(reply.Body.find("\"error\""), std::string::npos) << shown;
        }
    }

    // A WebSocket from another site's page, and one beyond "Max Clients" (the silent one
    // and this first one fill both places).
    THttpReply foreign = HttpRaw(
        FPort,
        "GET /ws HTTP/1.1\r\n" + host +
            "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: http://evil.example\r\n\r\n");
    EXPECT_EQ(foreign.Status, 403);
    const int second = ConnectLoopback(FPort);
    SendAll(second, WebSocketUpgrade(FPort));
    EXPECT_EQ(ReadReply(second, 5000).Status, 101);
    EXPECT_EQ(HttpRaw(FPort, WebSocketUpgrade(FPort)).Status, 503);

    // The monitor stayed healthy through all of it, and the sim's every packet is on file.
    EXPECT_EQ(HealthStatus(), 200);
    ASSERT_TRUE(
        WaitUntil([&] { return sim->Wait(0) == 0 || HourlyLines().size() >= Packets; }, 40000));
    EXPECT_TRUE(WaitUntil([&] { return HourlyLines().size() == Packets; }, 10000))
        << HourlyLines().size();
    ::close(second);
    ::close(silent);
}

// Frequency, voltage, delta and ROCOF of one reading.
using TValues = std::array<double, 4>;

// The readings of a live view's "readings" message, in order; none for other messages.
std::vector<TValues> ReadingsOf(const std::string& message) {
    std::vector<TValues> readings;
    if (message.find("\"type\": \"readings\"") == std::string::npos)
        return readings;
    const char* const keys[] = {"\"frequency\": ", "\"voltage\": ", "\"delta\": ", "\"rocof\": "};
    for (std::size_t at = message.find(keys[0]); at != std::string::npos;
         at = message.find(keys[0], at + 1)) {
        TValues values{};
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t key = message.find(keys[k], at);
            values[k] = key == std::string::npos
                            ? -1
                            : std::stod(message.substr(key + std::strlen(keys[k])));
        }
        readings.push_back(values);
    }
    return readings;
}

// The hourly line "time,frequency,voltage,delta,rocof" as numbers.
TValues ValuesOfLine(const std::string& line) {
    TValues values{};
    std::size_t start = line.find(',') + 1;
    for (double& v : values) {
        v = std::stod(line.substr(start));
        start = line.find(',', start) + 1;
    }
    return values;
}

// Where run starts in lines, as a contiguous run; npos when it is not one.
std::size_t RunIn(const std::vector<TValues>& lines, const std::vector<TValues>& run) {
    for (std::size_t first = 0; first + run.size() <= lines.size(); ++first)
        if (std::equal(run.begin(), run.end(), lines.begin() + static_cast<std::ptrdiff_t>(first)))
            return first;
    return std::string::npos;
}

TEST_F(WebApiTest, LiveViewGetsEveryReadingOnceInBatchesOfATenthOfASecond) {
    constexpr int Packets = 420; // 7 s at 60/s
    auto sim = StartSim(
        {"--rate", "60", "--voltage", "--packets", std::to_string(Packets), "--start-paused"});
    auto monitor = StartServing();
    auto clients = [&] {
        const std::string metrics = HttpGet(FPort, "/metrics").Body;
        const std::size_t at = metrics.find("\nondrix_web_clients ");
        return at == std::string::npos ? -1 : std::stoi(metrics.substr(at + 20));
    };

    struct TView {
        std::vector<TValues> Readings;
        int Batches = 0;
        std::chrono::steady_clock::time_point Last;
    };
    // Reads a view until done() says so, or for 30 s.
    auto follow = [&](TWebSocketReader& ws, TView& view, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            for (const TWebSocketMessage& m : ws.Read(500)) {
                const std::vector<TValues> batch = ReadingsOf(m.Text);
                if (batch.empty())
                    continue;
                ++view.Batches;
                view.Last = m.Arrived;
                view.Readings.insert(view.Readings.end(), batch.begin(), batch.end());
            }
    };
    // A batch goes out at most every 100 ms (a coarse timer may be 5 % early).
    auto mostBatches = [](std::chrono::steady_clock::time_point from,
                          std::chrono::steady_clock::time_point to) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count() / 90 + 2;
    };

    // The first view is open before the first reading.
    TWebSocketReader first(FPort);
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(WaitUntil([&] { return clients() == 1; }, 5000));
    const auto resumed = std::chrono::steady_clock::now();
    sim->Signal(SIGUSR2);
    TView a;
    follow(first, a, [&] { return a.Readings.size() >= 60; });
    ASSERT_GE(a.Readings.size(), 60u);
    EXPECT_LE(a.Batches, mostBatches(resumed, a.Last));
    EXPECT_GE(a.Batches, 3); // batches, not one message at the end
    first.Close();
    ASSERT_TRUE(WaitUntil([&] { return clients() == 0; }, 5000));

    // A view opened after the last one went gets the readings again.
    TWebSocketReader second(FPort);
    ASSERT_TRUE(second.Open());
    const auto opened = std::chrono::steady_clock::now();
    TView b;
    // Until the sim's last reading is on file and has reached the view.
    follow(second, b, [&] {
        const std::vector<std::string> lines = HourlyLines();
        return lines.size() == Packets && !b.Readings.empty() &&
               b.Readings.back() == ValuesOfLine(lines.back());
    });
    ASSERT_EQ(HourlyLines().size(), static_cast<std::size_t>(Packets));
    ASSERT_FALSE(b.Readings.empty());
    EXPECT_LE(b.Batches, mostBatches(opened, b.Last));

    // Each view got a contiguous run of the hourly lines, each reading once, the first from
    // the first line on and the second up to the last line.
    std::vector<TValues> lines;
    for (const std::string& line : HourlyLines())
        lines.push_back(ValuesOfLine(line));
    EXPECT_EQ(RunIn(lines, a.Readings), 0u);
    const std::size_t bFirst = RunIn(lines, b.Readings);
    ASSERT_NE(bFirst, std::string::npos);
    EXPECT_GE(bFirst, a.Readings.size());
    EXPECT_EQ(bFirst + b.Readings.size(), lines.size());
}

TEST_F(WebApiTest, OffLoopbackWithoutTokenFileTheServerDoesNotStartAndSaysWhy) {
    auto sim = StartSim({"--rate", "60"});
    WriteIni("", WebSection("Listen Address=0.0.0.0\r\n"));
    auto monitor = StartMonitor();
    EXPECT_TRUE(WaitUntil(
        [&] {
            return ReadWholeFile(Out("ondrix.err")).find("Web view not started") !=
                   std::string::npos;
        },
        5000));
    const std::string err = ReadWholeFile(Out("ondrix.err"));
    EXPECT_NE(err.find("Token File"), std::string::npos) << err;
    EXPECT_EQ(HttpGet(FPort, "/health").Status, 0); // nothing listens
    EXPECT_TRUE(monitor->Running());                // the monitor itself records on
}

TEST_F(WebApiTest, WithATokenFileEveryRequestNeedsTheToken) {
    const std::string token = FDir.File("web.token");
    WriteWholeFile(token, "s3cret-token\n");
    std::filesystem::permissions(token, std::filesystem::perms::owner_read);
    auto sim = StartSim({"--rate", "60"});
    auto monitor = StartServing("Listen Address=0.0.0.0\r\nToken File=" + token + "\r\n");
    EXPECT_EQ(HttpGet(FPort, "/api/status").Status, 401);
    EXPECT_EQ(HttpGet(FPort, "/health", "Authorization: Bearer wrong\r\n").Status, 401);
    EXPECT_EQ(HttpRaw(FPort, WebSocketUpgrade(FPort)).Status, 401);
    EXPECT_EQ(HttpGet(FPort, "/api/status", "Authorization: Bearer s3cret-token\r\n").Status, 200);

    // The login form: a wrong token is refused, the right one sets the cookie that opens
    // the pages.
    const std::string host = "Host: 127.0.0.1:" + std::to_string(FPort) + "\r\n";
    auto login = [&](const std::string& body) {
        return HttpRaw(FPort, "POST /login HTTP/1.1\r\n" + host +
                                  "Content-Type: application/x-www-form-urlencoded\r\n"
                                  "Content-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body);
    };
    EXPECT_EQ(login("token=nope").Status, 401);
    const THttpReply ok = login("token=s3cret-token");
    ASSERT_EQ(ok.Status, 303);
    const std::size_t at = ok.Head.find("Set-Cookie: ");
    ASSERT_NE(at, std::string::npos);
    const std::string cookie = ok.Head.substr(at + 12, ok.Head.find(';', at) - at - 12);
    EXPECT_NE(ok.Head.find("HttpOnly"), std::string::npos);
    EXPECT_NE(ok.Head.find("SameSite=Strict"), std::string::npos);
    EXPECT_EQ(HttpGet(FPort, "/", "Cookie: " + cookie + "\r\n").Status, 200);
}

} // namespace
