#pragma once
// Times cross to and from the database as whole ms since 1970 UTC, converted in SQL with
// exact arithmetic (no floating-point seconds on the way).
#include <string>

// SQL for the timestamptz of an expression in ms.
inline std::string SqlTimeOfMs(const std::string& ms) {
    return "(timestamptz 'epoch' + (" + ms + ")::bigint * interval '1 millisecond')";
}

// SQL for the ms of a timestamptz expression.
inline std::string SqlMsOfTime(const std::string& time) {
    return "(extract(epoch FROM " + time + ") * 1000)::bigint";
}
