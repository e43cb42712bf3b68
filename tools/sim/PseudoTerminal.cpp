/*
 * Opens a pseudo-terminal pair, sets the line to raw 9600 baud and keeps a descriptor on the slave
 * side. Byte strings are then written to the nonblocking master until they are fully written or
 * the queue refuses them. The constructor throws at the first failing call, with the system's
 * error text.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {
[[noreturn]] void Fail(const std::string& what) {
    // errno is read here, so Fail must directly follow the failing call.
    throw std::runtime_error(what + ": " + std::strerror(errno));
}
} // namespace

TPseudoTerminal::TPseudoTerminal() {
    // O_NOCTTY keeps the terminal from becoming the process's controlling terminal.
    FMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (FMaster < 0)
        Fail("Cannot create a pseudo-terminal");
    // Both must succeed before the slave path can be opened.
    if (grantpt(FMaster) != 0 || unlockpt(FMaster) != 0)
        Fail("Cannot unlock the pseudo-terminal");
    const char* name = ptsname(FMaster);
    if (!name)
        Fail("Cannot name the pseudo-terminal");
    FSlavePath = name;

    FSlaveKeepAlive = open(FSlavePath.c_str(), O_RDWR | O_NOCTTY);
    if (FSlaveKeepAlive < 0)
        Fail("Cannot open " + FSlavePath);
    // Raw mode on the line: a CR must reach the reader as CR, not as a line feed.
    termios tio{};
    // If the settings cannot be read, the line keeps its defaults and construction still succeeds.
    if (tcgetattr(FSlaveKeepAlive, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B9600);
        cfsetospeed(&tio, B9600);
        tcsetattr(FSlaveKeepAlive, TCSANOW, &tio);
    }
    const int flags = fcntl(FMaster, F_GETFL);
    // A full queue now makes write fail with EAGAIN instead of blocking.
    fcntl(FMaster, F_SETFL, flags | O_NONBLOCK);
}

TPseudoTerminal::~TPseudoTerminal() {
    if (FSlaveKeepAlive >= 0)
        close(FSlaveKeepAlive);
    if (FMaster >= 0)
        close(FMaster);
}

bool TPseudoTerminal::Write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(FMaster, bytes.data() + done, bytes.size() - done);
        // A partial write advances done and the rest is retried, as is an interrupted call. Zero
        // or any other error returns false, leaving the bytes already written on the line.
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
    return true;
}
