#pragma once
// A pseudo-terminal that plays the recorder's side of a serial line. The monitor opens
// the slave path like a serial port; we write to the master.
#include <string>

class TPseudoTerminal {
public:
    // Creates the pair in raw mode; throws std::runtime_error on failure.
    TPseudoTerminal();
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    const std::string& SlavePath() const { return FSlavePath; }

    // Writes the bytes without blocking. Returns false when the other side is not
    // reading and the terminal's queue is full: the bytes are lost, as on a real line.
    bool Write(const std::string& bytes);

private:
    int FMaster = -1;
    // Held open so the line does not hang up while the monitor closes and reopens it.
    int FSlaveKeepAlive = -1;
    std::string FSlavePath;
};
