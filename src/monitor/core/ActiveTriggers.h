#pragma once
// The set of frequency triggers that are active, and the status-bar text that names them.
// The voltage triggers have no bit: they never change the set.
#include <cstdint>
#include <string>

enum TTriggerBit : uint8_t {
    tbOver = 0,       // "Over"
    tbUnder = 1,      // "Under"
    tbDeltaPlus = 2,  // "Delta+"
    tbDeltaMinus = 3, // "Delta-"
    tbVtRoc = 4       // "VT ROC"
};

class TActiveTriggers {
public:
    void Include(TTriggerBit bit) { FBits = static_cast<uint8_t>(FBits | Mask(bit)); }
    void Exclude(TTriggerBit bit) { FBits = static_cast<uint8_t>(FBits & ~Mask(bit)); }
    bool Contains(TTriggerBit bit) const { return (FBits & Mask(bit)) != 0; }
    bool Empty() const { return FBits == 0; }
    void Clear() { FBits = 0; }

    // The pieces of the active bits in bit order, joined by commas ("Over,VT ROC");
    // empty when no trigger is active.
    std::string StatusText() const;

private:
    static uint8_t Mask(TTriggerBit bit) { return static_cast<uint8_t>(1u << bit); }
    uint8_t FBits = 0;
};
