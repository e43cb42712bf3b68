#pragma once
// A program started by an end-to-end test, its stdout and stderr caught in files.
#include <string>
#include <vector>

class TChildProcess {
public:
    // Starts program with args; stdout and stderr go to the two files. With workingDir, the
    // program runs in that folder.
    TChildProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::string& stdoutFile, const std::string& stderrFile,
                  const std::string& workingDir = "");
    // A child still running is killed.
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    void Signal(int sig) const;
    // The exit status, or -1 when the program has not ended within timeoutMs (it is
    // then left running) or ended by a signal.
    int Wait(int timeoutMs);
    bool Running();

private:
    int FPid = -1;
    bool FReaped = false;
    int FStatus = -1;
};

// Polls condition every 50 ms until it holds or timeoutMs have passed.
template <class F> bool WaitUntil(F condition, int timeoutMs);

// Runs a program to its end; returns its exit status (-1 if it had to be killed).
int RunToEnd(const std::string& program, const std::vector<std::string>& args,
             const std::string& stdoutFile, const std::string& stderrFile, int timeoutMs);

#include <chrono>
#include <thread>

template <class F> bool WaitUntil(F condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
