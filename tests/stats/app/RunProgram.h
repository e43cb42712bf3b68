/*
 * RunProgram forks a child whose stdout and stderr go to two files in a scratch folder, waits for
 * it, then reads both files back. TNoDisplay clears the display variables for its own lifetime and
 * afterwards puts back those that had a value.
 */
#pragma once
// Runs a program to its end with its standard output and error caught.
#include "TempDir.h"
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct TProgramRun {
    int ExitStatus = -1; // -1 when the program did not end by itself
    std::string Out;
    std::string Err;
};

// The child opens stdout.txt and stderr.txt in scratchDir, truncating them, and puts them on
// descriptors 1 and 2 before execv. execv takes a path and does not search PATH, and exit status
// 127 means the program could not be started. If fork fails or the child ends by a signal,
// ExitStatus stays -1, and the files are read either way.
inline TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::string& scratchDir) {
    const std::string outPath = scratchDir + "/stdout.txt";
    const std::string errPath = scratchDir + "/stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv;
        // argv[0] is the program path itself, and the list ends with the null pointer that execv
        // requires.
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    TProgramRun run;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.ExitStatus = WEXITSTATUS(status);
    run.Out = ReadWholeFile(outPath);
    run.Err = ReadWholeFile(errPath);
    return run;
}

// The environment of a machine without a display, for the programs started meanwhile.
class TNoDisplay {
public:
    // Saves each variable's value, or the fact that it had none, before unsetting it.
    TNoDisplay() {
        for (const char* name : Names) {
            const char* value = std::getenv(name);
            FSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    // Only variables that had a value are set again; those that were unset before stay unset.
    ~TNoDisplay() {
        for (const auto& [name, value] : FSaved)
            if (value)
                ::setenv(name, value->c_str(), 1);
    }

private:
    // The variables through which a started program could find a display or choose a Qt platform
    // plugin.
    static constexpr const char* Names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::pair<const char*, std::optional<std::string>>> FSaved;
};
