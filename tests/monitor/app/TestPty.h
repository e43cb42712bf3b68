#pragma once
// A pseudo-terminal that stands in for the recorder's port: the monitor opens Path(), the
// test writes the device's bytes to the other side.
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

class TPseudoTerminal {
public:
    TPseudoTerminal() {
        FMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (FMaster >= 0 && grantpt(FMaster) == 0 && unlockpt(FMaster) == 0)
            FSlave = ptsname(FMaster);
    }
    ~TPseudoTerminal() {
        if (FMaster >= 0)
            close(FMaster);
    }
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    const std::string& Path() const { return FSlave; }
    // One packet as the recorder frames it: NUL, text, CR.
    bool SendPacket(const std::string& text) const {
        const std::string bytes = std::string(1, '\0') + text + "\r";
        return write(FMaster, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

private:
    int FMaster = -1;
    std::string FSlave;
};
