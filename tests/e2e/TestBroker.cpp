#include "TestBroker.h"

#include "TempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

int FreeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    socklen_t length = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        throw std::runtime_error("no free loopback port");
    ::close(s);
    return ntohs(a.sin_port);
}

bool Accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = Loopback(port);
    const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

std::string UserName() {
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? pw->pw_name : "root";
}

} // namespace

TTestBroker::TTestBroker(std::string dir) : FDir(std::move(dir)), FPort(FreeLoopbackPort()) {
    // As root, mosquitto would switch to its own user, who cannot write into our folder.
    WriteWholeFile(FDir + "/mosquitto.conf",
                   "listener " + std::to_string(FPort) +
                       " 127.0.0.1\nallow_anonymous true\npersistence true\npersistence_location " +
                       FDir + "/\nuser " + UserName() + "\nlog_dest stderr\n");
}

TTestBroker::~TTestBroker() {
    Stop();
}

void TTestBroker::Start() {
    FProcess = std::make_unique<TChildProcess>(
        MOSQUITTO_EXE, std::vector<std::string>{"-c", FDir + "/mosquitto.conf"},
        FDir + "/mosquitto.out", FDir + "/mosquitto.err");
    if (!WaitUntil([this] { return Accepts(FPort); }, 10000))
        throw std::runtime_error("mosquitto did not start: " +
                                 ReadWholeFile(FDir + "/mosquitto.err"));
}

void TTestBroker::Stop() {
    if (!FProcess)
        return;
    FProcess->Signal(SIGTERM);
    FProcess->Wait(10000);
    FProcess.reset();
}

std::string TTestBroker::Retained(const std::string& topic) const {
    const std::string out = FDir + "/retained.out";
    // -W: with nothing retained, no message comes; give up after a second.
    RunToEnd(MOSQUITTO_SUB_EXE,
             {"-h", "127.0.0.1", "-p", std::to_string(FPort), "-t", topic, "-C", "1", "-W", "1",
              "--retained-only"},
             out, FDir + "/retained.err", 10000);
    std::string text = ReadWholeFile(out);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

void TTestBroker::Publish(const std::string& topic, const std::string& payload) const {
    RunToEnd(
        MOSQUITTO_PUB_EXE,
        {"-h", "127.0.0.1", "-p", std::to_string(FPort), "-t", topic, "-m", payload, "-q", "1"},
        FDir + "/pub.out", FDir + "/pub.err", 10000);
}

TTestSubscriber::TTestSubscriber(const TTestBroker& broker, const std::string& filter,
                                 const std::string& dir)
    : FOutput(dir + "/subscriber.out") {
    FProcess = std::make_unique<TChildProcess>(
        MOSQUITTO_SUB_EXE,
        std::vector<std::string>{"-h", "127.0.0.1", "-p", std::to_string(broker.Port()), "-t",
                                 filter, "-t", "test-subscriber/ready", "-q", "1", "-v", "-c", "-i",
                                 "ondrix-test-subscriber"},
        FOutput, dir + "/subscriber.err");
    // Subscribed once a message of our own comes through.
    const bool ready = WaitUntil(
        [&] {
            broker.Publish("test-subscriber/ready", "1");
            return !Payloads("test-subscriber/ready").empty();
        },
        10000);
    if (!ready)
        throw std::runtime_error("mosquitto_sub did not subscribe: " +
                                 ReadWholeFile(dir + "/subscriber.err"));
}

TTestSubscriber::~TTestSubscriber() {
    FProcess->Signal(SIGTERM);
    FProcess->Wait(5000);
}

std::vector<TMqttMessage> TTestSubscriber::Messages() const {
    // One message a line ("topic payload"); a line still being written is left for later.
    const std::string text = ReadWholeFile(FOutput);
    std::vector<TMqttMessage> messages;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = text.substr(start, end - start);
        const std::size_t space = line.find(' ');
        if (space == std::string::npos)
            messages.push_back({line, ""});
        else
            messages.push_back({line.substr(0, space), line.substr(space + 1)});
    }
    return messages;
}

std::vector<std::string> TTestSubscriber::Payloads(const std::string& topic) const {
    std::vector<std::string> payloads;
    for (const TMqttMessage& m : Messages())
        if (m.Topic == topic)
            payloads.push_back(m.Payload);
    return payloads;
}
