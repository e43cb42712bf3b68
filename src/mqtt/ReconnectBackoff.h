#pragma once
// When to try the broker again, and which connection failures are worth a log line:
// the wait starts at 1 s and doubles to 30 s; the first failure of a kind is reported,
// repeats of it are not, and the first success after failures is.
#include <cstdint>
#include <string>

class TReconnectBackoff {
public:
    static constexpr int64_t FirstDelayMs = 1000;
    static constexpr int64_t MaxDelayMs = 30000;

    // A failed attempt (or a lost connection) of the given kind at nowMs. Returns true
    // when it should be logged. The next attempt is due at NextAttemptMs().
    bool Failed(const std::string& kind, int64_t nowMs);
    // Connected. Returns true when failures came before it (a recovery to log).
    bool Connected();

    int64_t NextAttemptMs() const { return FNextAttemptMs; }
    bool Due(int64_t nowMs) const { return nowMs >= FNextAttemptMs; }
    int64_t CurrentDelayMs() const { return FDelayMs; }

private:
    int64_t FDelayMs = FirstDelayMs;
    int64_t FNextAttemptMs = 0;
    std::string FLastKind; // empty while connected
    bool FFailing = false;
};
