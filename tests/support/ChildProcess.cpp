/*
 * Runs a test's program in a child process with fork and execv, with its stdout and stderr sent to
 * files, and follows its end with non-blocking waitpid polls. Running reaps the child at most once
 * and keeps its exit status in FStatus. Wait polls Running through WaitUntil, and Signal and the
 * destructor act only on a child not yet reaped.
 */
#include "ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

TChildProcess::TChildProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::string& stdoutFile, const std::string& stderrFile,
                             const std::string& workingDir) {
    // argv points into the strings of all, so all must live until execv. The forked child has its
    // own copy of them.
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    FPid = fork();
    if (FPid < 0)
        throw std::runtime_error("fork failed");
    if (FPid == 0) {
        const int out = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit status 126 means the output files could not be opened or the folder could not be
        // entered; 127 means execv itself failed.
        if (out < 0 || err < 0)
            _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0)
            _exit(126);
        execv(program.c_str(), argv.data());
        // _exit keeps the child from running the parent's atexit handlers or flushing stdio
        // buffers it copied at fork.
        _exit(127);
    }
}

TChildProcess::~TChildProcess() {
    if (Running()) {
        // The destructor waits up to five seconds after the kill, so the killed child is reaped.
        Signal(SIGKILL);
        Wait(5000);
    }
}

void TChildProcess::Signal(int sig) const {
    if (FPid > 0 && !FReaped)
        kill(FPid, sig);
}

bool TChildProcess::Running() {
    if (FReaped || FPid <= 0)
        return false;
    int status = 0;
    if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FReaped = true;
        // A child ended by a signal gets status -1, the same value Wait gives on a timeout.
        FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    return true;
}

int TChildProcess::Wait(int timeoutMs) {
    if (!WaitUntil([this] { return !Running(); }, timeoutMs))
        return -1;
    return FStatus;
}

int RunToEnd(const std::string& program, const std::vector<std::string>& args,
             const std::string& stdoutFile, const std::string& stderrFile, int timeoutMs) {
    TChildProcess child(program, args, stdoutFile, stderrFile);
    // If Wait times out, the child's destructor kills it, and the result is -1.
    return child.Wait(timeoutMs);
}
