#include "LiveStatusKey.h"

std::string LiveStatusKey(const TWebStatus& status) {
    std::string key;
    for (const bool flag :
         {status.Online, status.FreqAlarm, status.DeltaAlarm, status.VtRocAlarm, status.VoltsAlarm})
        key += flag ? '1' : '0';
    for (const int64_t count : {status.BadPackets, status.PendingWrites, status.DroppedWrites})
        key += ',' + std::to_string(count);
    // Last: the trigger text may hold commas of its own.
    key += ',' + status.ActiveTriggers;
    return key;
}
