/*
 * Remembers since when a client has had unsent data and decides when that data is too old or too
 * large.
 */
#include "ClientBacklog.h"

bool TClientBacklog::TooFarBehind(int64_t bytesWaiting, int64_t nowMs) {
    if (bytesWaiting <= 0) {
        FBehindSinceMs = -1;
        return false;
    }
    if (FBehindSinceMs < 0)
        FBehindSinceMs = nowMs;
    return bytesWaiting > MaxBytes || nowMs - FBehindSinceMs > MaxBehindMs;
}
