/*
 * Walks the bits from tbOver to tbVtRoc, so Pieces must follow the enum's order.
 */
#include "ActiveTriggers.h"

std::string TActiveTriggers::StatusText() const {
    static const char* const Pieces[] = {"Over", "Under", "Delta+", "Delta-", "VT ROC"};
    std::string text;
    for (int bit = tbOver; bit <= tbVtRoc; ++bit) {
        if (!Contains(static_cast<TTriggerBit>(bit)))
            continue;
        if (!text.empty())
            text += ',';
        text += Pieces[bit];
    }
    return text;
}
