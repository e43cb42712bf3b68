// ondrix-sim: a recorder on a pseudo-terminal. Prints the terminal's path, then sends one
// packet (NUL, text, CR) per reading at the recorder's pace until the duration is over or
// a signal ends it. SIGUSR1 pauses the sending, SIGUSR2 resumes it.
#include "PseudoTerminal.h"
#include "Scenario.h"
#include "SimOptions.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by the signal handlers and read by the send loop; atomic so the handler's store reaches the
// loop.
std::atomic<bool> GStop{false};
std::atomic<bool> GPaused{false};

extern "C" void OnStop(int) {
    GStop = true;
}
extern "C" void OnPause(int) {
    GPaused = true;
}
extern "C" void OnResume(int) {
    GPaused = false;
}

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void SleepUntil(double when) {
    timespec ts{};
    // Splits the absolute time into whole seconds and nanoseconds: 12.25 becomes 12 s and
    // 250000000 ns.
    ts.tv_sec = static_cast<time_t>(when);
    ts.tv_nsec = static_cast<long>((when - static_cast<double>(ts.tv_sec)) * 1e9);
    // A signal cuts the sleep short; the caller looks at the flags and decides.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
}

// Makes link point to target; an existing symbolic link is replaced, anything else is not.
void MakeLink(const std::string& link, const std::string& target) {
    struct stat st {};
    // lstat looks at the link itself, not its target, so a dangling link is still found and
    // replaced.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            throw std::runtime_error(link + " exists and is not a symbolic link");
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("Cannot create the link " + link + ": " + std::strerror(errno));
}

void InstallSignals() {
    // sa_flags stays 0 (no SA_RESTART), so a signal interrupts clock_nanosleep and the loop
    // rechecks the flags at once.
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnStop;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sa.sa_handler = OnPause;
    sigaction(SIGUSR1, &sa, nullptr);
    sa.sa_handler = OnResume;
    sigaction(SIGUSR2, &sa, nullptr);
    // Writing to a closed stream returns an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char** argv) {
    const TCommandLineResult<TSimOptions> parsed =
        ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Ok())
        return ReportUsageError("ondrix-sim", parsed.Error, SimUsage());
    const TSimOptions& o = parsed.Options;
    if (o.Help) {
        std::cout << SimUsage();
        return 0;
    }
    InstallSignals();
    // --start-paused uses the pause flag, so SIGUSR2 is what starts the sending.
    GPaused = o.StartPaused;
    try {
        TPseudoTerminal pty;
        if (!o.Link.empty())
            MakeLink(o.Link, pty.SlavePath());
        // endl flushes, so a script reading stdout has the path before any packet is sent.
        std::cout << pty.SlavePath() << std::endl;

        const bool withVoltage = o.Voltage || ScenarioInfo(o.Scenario).CarriesVoltage;
        const double period = 1.0 / o.Rate;
        long long sent = 0, bad = 0;
        double sendingTime = 0; // seconds spent sending, pauses not counted
        double next = MonotonicSeconds();
        // end is fixed from the start time, so the duration includes pauses.
        const double end = o.Duration > 0 ? next + o.Duration : 0;
        bool pausedOnce = false;
        while (!GStop && (end == 0 || MonotonicSeconds() < end)) {
            // The pause happens once, when the nominal sending time reaches PauseAfter: at 6 per
            // second and 10 s, after about 60 packets. PauseAfter -1 never pauses.
            if (!pausedOnce && o.PauseAfter >= 0 && sendingTime >= o.PauseAfter) {
                pausedOnce = true;
                std::cerr << "ondrix-sim: silent for " << o.PauseFor << " s" << std::endl;
                SleepUntil(MonotonicSeconds() + o.PauseFor);
                // After any pause the schedule restarts from now, so the missed packets are not
                // sent in a burst.
                next = MonotonicSeconds();
                continue;
            }
            // After the packet limit the line stays open and quiet, checked every 50 ms until a
            // stop signal or the end.
            if (GPaused || (o.Packets >= 0 && sent >= o.Packets)) {
                SleepUntil(MonotonicSeconds() + 0.05);
                next = MonotonicSeconds();
                continue;
            }
            // The sample follows the count of packets sent, not the clock, so a pause delays the
            // scenario rather than skipping part of it.
            const TSimSample sample = ScenarioSample(o.Scenario, sent, o.Rate);
            std::string bytes(1, '\0');
            bytes += PacketText(sample, withVoltage);
            bytes += '\r';
            // The result is ignored: a packet the queue refused still counts as sent.
            pty.Write(bytes);
            ++sent;
            bad += sample.Bad ? 1 : 0;
            sendingTime += period;
            // next advances from its own last value, so a late wake-up does not push later packets
            // back.
            next += period;
            SleepUntil(next);
        }
        std::cout << "sent " << sent << " packets (" << bad << " bad)" << std::endl;
        if (!o.Link.empty())
            unlink(o.Link.c_str());
    } catch (const std::exception& e) {
        std::cerr << "ondrix-sim: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
