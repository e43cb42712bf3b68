#pragma once
// A real MQTT broker (Debian's mosquitto) for one test: its own configuration file and
// persistence folder, a free loopback port, started and stopped by the test. And a
// subscriber (mosquitto_sub) that writes every message it gets to a file.
#include "ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

// Files for a TLS listener, made with openssl in a folder of the test's own: a CA, a
// certificate it signed for 127.0.0.1 with its key, and a second CA that signed nothing.
// For the same key, two certificates the client must refuse although the CA signed them:
// one that expired yesterday, and one made out to another host.
struct TTestCertificates {
    std::string CAFile, CertFile, KeyFile, OtherCAFile;
    std::string ExpiredCertFile, OtherHostCertFile;
};
TTestCertificates MakeTestCertificates(const std::string& dir);

// A loopback port nothing listens on yet.
int FreeLoopbackPort();

class TTestBroker {
public:
    // dir: a folder of the test's own; the port is chosen here and kept across restarts.
    // tls: a second listener on TlsPort() that speaks only TLS with these files.
    explicit TTestBroker(std::string dir, const TTestCertificates* tls = nullptr);
    ~TTestBroker();

    // Lines for the configuration file, before Start (e.g. "password_file PATH").
    void Configure(const std::string& lines);
    // Starts the broker and waits until it accepts connections.
    void Start();
    // SIGHUP: the broker reads its password file again; connected clients stay.
    void Reload();
    // SIGTERM; the broker saves its sessions and retained messages before it ends.
    void Stop();
    int Port() const { return FPort; }
    int TlsPort() const { return FTlsPort; }

    // The retained message of the topic, or "" when there is none.
    std::string Retained(const std::string& topic) const;
    void Publish(const std::string& topic, const std::string& payload) const;

private:
    std::string FDir;
    int FPort;
    int FTlsPort = 0;
    std::unique_ptr<TChildProcess> FProcess;
};

// The "state" of a monitor's status message ({"state": "online", "clock": {...}}), or the
// whole payload when it has none.
inline std::string StatusState(const std::string& payload) {
    const std::string key = "{\"state\": \"";
    if (payload.rfind(key, 0) != 0)
        return payload;
    const std::size_t end = payload.find('"', key.size());
    return payload.substr(key.size(), end - key.size());
}

struct TSubscribedMessage {
    std::string Topic;
    std::string Payload;
};

class TTestSubscriber {
public:
    // Subscribes to filter at QoS 1 with a session the broker keeps across its restarts,
    // and returns once the subscription is in place.
    TTestSubscriber(const TTestBroker& broker, const std::string& filter, const std::string& dir);
    ~TTestSubscriber();

    std::vector<TSubscribedMessage> Messages() const;
    std::vector<std::string> Payloads(const std::string& topic) const;

private:
    std::string FOutput;
    std::unique_ptr<TChildProcess> FProcess;
};
