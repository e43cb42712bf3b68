/*
 * Runs a real mosquitto broker for one test on a free loopback port, drives it with the
 * mosquitto_pub and mosquitto_sub tools, and makes TLS test files with openssl. The broker's
 * constructor writes the configuration file, Configure appends to it, and then Start launches the
 * process and polls until the listeners accept connections. Stop, which the destructor also calls,
 * sends SIGTERM. TTestSubscriber keeps one mosquitto_sub running that writes into a file, and
 * Messages parses that file again on every call.
 */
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

} // namespace

// Binds to port 0 and reads back the kernel's choice with getsockname, then closes the socket. The
// port is only known to be free at that moment.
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

namespace {

bool Accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = Loopback(port);
    const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// Used for mosquitto's "user" line; falls back to "root" when the passwd lookup finds nothing.
std::string UserName() {
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? pw->pw_name : "root";
}

} // namespace

TTestCertificates MakeTestCertificates(const std::string& dir) {
    const TTestCertificates files{dir + "/ca.crt",      dir + "/server.crt",
                                  dir + "/server.key",  dir + "/other-ca.crt",
                                  dir + "/expired.crt", dir + "/other-host.crt"};
    // Runs openssl for up to 30 s with its output in dir. A nonzero exit throws with openssl's
    // stderr text.
    auto openssl = [&](std::vector<std::string> args) {
        if (RunToEnd(OPENSSL_EXE, args, dir + "/openssl.out", dir + "/openssl.err", 30000) != 0)
            throw std::runtime_error("openssl " + args.front() +
                                     " failed: " + ReadWholeFile(dir + "/openssl.err"));
    };
    const std::vector<std::string> newKey = {"-newkey", "ec", "-pkeyopt",
                                             "ec_paramgen_curve:prime256v1", "-nodes"};
    // Splices the key options in right after the subcommand (index 1). Each request therefore
    // makes a new P-256 EC key with no passphrase (-nodes).
    auto request = [&](std::vector<std::string> args) {
        args.insert(args.begin() + 1, newKey.begin(), newKey.end());
        openssl(args);
    };
    // Two self-signed CAs, each valid for two days; only Test CA signs anything below.
    request({"req", "-x509", "-days", "2", "-subj", "/CN=Test CA", "-keyout", dir + "/ca.key",
             "-out", files.CAFile});
    request({"req", "-x509", "-days", "2", "-subj", "/CN=Other CA", "-keyout",
             dir + "/other-ca.key", "-out", files.OtherCAFile});
    request(
        {"req", "-subj", "/CN=127.0.0.1", "-keyout", files.KeyFile, "-out", dir + "/server.csr"});
    // The client checks the address it connects to against the certificate's names.
    WriteWholeFile(dir + "/server.ext", "subjectAltName=IP:127.0.0.1\n");
    openssl({"x509", "-req", "-days", "2", "-in", dir + "/server.csr", "-CA", files.CAFile,
             "-CAkey", dir + "/ca.key", "-CAcreateserial", "-extfile", dir + "/server.ext", "-out",
             files.CertFile});
    // Valid until a day before it was made.
    openssl({"x509", "-req", "-days", "-1", "-in", dir + "/server.csr", "-CA", files.CAFile,
             "-CAkey", dir + "/ca.key", "-CAcreateserial", "-extfile", dir + "/server.ext", "-out",
             files.ExpiredCertFile});
    // Names only a DNS host, so the certificate carries no IP entry that matches 127.0.0.1.
    WriteWholeFile(dir + "/other-host.ext", "subjectAltName=DNS:broker.example\n");
    openssl({"x509", "-req", "-days", "2", "-in", dir + "/server.csr", "-CA", files.CAFile,
             "-CAkey", dir + "/ca.key", "-CAcreateserial", "-extfile", dir + "/other-host.ext",
             "-out", files.OtherHostCertFile});
    return files;
}

// The port is chosen once here, so the broker listens on the same port after Stop and Start.
TTestBroker::TTestBroker(std::string dir, const TTestCertificates* tls)
    : FDir(std::move(dir)), FPort(FreeLoopbackPort()) {
    // As root, mosquitto would switch to its own user, who cannot write into our folder.
    std::string conf = "listener " + std::to_string(FPort) +
                       " 127.0.0.1\nallow_anonymous true\npersistence true\npersistence_location " +
                       FDir + "/\nuser " + UserName() + "\nlog_dest stderr\n";
    if (tls) {
        // The first probe socket is already closed, so the kernel may hand out the same port
        // again; draw until the ports differ.
        do
            FTlsPort = FreeLoopbackPort();
        while (FTlsPort == FPort);
        conf += "listener " + std::to_string(FTlsPort) + " 127.0.0.1\ncafile " + tls->CAFile +
                "\ncertfile " + tls->CertFile + "\nkeyfile " + tls->KeyFile + "\n";
    }
    WriteWholeFile(FDir + "/mosquitto.conf", conf);
}

TTestBroker::~TTestBroker() {
    Stop();
}

// Rewrites the file with the new text at its end, which takes effect on the next Start. The text
// needs its own trailing newline for any later appends.
void TTestBroker::Configure(const std::string& lines) {
    WriteWholeFile(FDir + "/mosquitto.conf", ReadWholeFile(FDir + "/mosquitto.conf") + lines);
}

// Needs a running broker: FProcess is null before Start and after Stop.
void TTestBroker::Reload() {
    FProcess->Signal(SIGHUP);
}

void TTestBroker::Start() {
    FProcess = std::make_unique<TChildProcess>(
        MOSQUITTO_EXE, std::vector<std::string>{"-c", FDir + "/mosquitto.conf"},
        FDir + "/mosquitto.out", FDir + "/mosquitto.err");
    // Polls for up to 10 s; FTlsPort of 0 means there is no TLS listener to wait for.
    if (!WaitUntil([this] { return Accepts(FPort) && (FTlsPort == 0 || Accepts(FTlsPort)); },
                   10000))
        throw std::runtime_error("mosquitto did not start: " +
                                 ReadWholeFile(FDir + "/mosquitto.err"));
}

// Does nothing when not running, so the destructor after an explicit Stop is harmless.
void TTestBroker::Stop() {
    if (!FProcess)
        return;
    FProcess->Signal(SIGTERM);
    FProcess->Wait(10000);
    FProcess.reset();
}

// Reuses one output file on each call and ignores the exit code. When no message comes, the file
// stays empty and "" is returned.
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

// Publishes at QoS 1 through mosquitto_pub; its exit code is ignored.
void TTestBroker::Publish(const std::string& topic, const std::string& payload) const {
    RunToEnd(
        MOSQUITTO_PUB_EXE,
        {"-h", "127.0.0.1", "-p", std::to_string(FPort), "-t", topic, "-m", payload, "-q", "1"},
        FDir + "/pub.out", FDir + "/pub.err", 10000);
}

// The fixed client id together with -c asks the broker to keep the session, and -v prints each
// message as "topic payload".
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
            // Each poll publishes a new ready message, because ones sent before the subscription
            // took hold are never delivered.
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

std::vector<TSubscribedMessage> TTestSubscriber::Messages() const {
    // One message a line ("topic payload"); a line still being written is left for later.
    const std::string text = ReadWholeFile(FOutput);
    std::vector<TSubscribedMessage> messages;
    // Only lines ending in '\n' are taken. Splitting at the first space keeps spaces in the
    // payload: "a/b hi there" gives topic "a/b" and payload "hi there", while a line with no space
    // gives an empty payload.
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

// Compares topics exactly, with no wildcard matching.
std::vector<std::string> TTestSubscriber::Payloads(const std::string& topic) const {
    std::vector<std::string> payloads;
    for (const TSubscribedMessage& m : Messages())
        if (m.Topic == topic)
            payloads.push_back(m.Payload);
    return payloads;
}
