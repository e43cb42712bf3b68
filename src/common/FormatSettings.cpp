/*
 * Holds a constant machine-format instance and a user-format instance that SetUserFormat
 * overwrites by copy; both are function-local statics.
 */
#include "FormatSettings.h"

namespace {
TFormatSettings& UserFormatStorage() {
    static TFormatSettings fs;
    return fs;
}
} // namespace

const TFormatSettings& MachineFormat() {
    static const TFormatSettings fs;
    return fs;
}

const TFormatSettings& UserFormat() {
    return UserFormatStorage();
}

void SetUserFormat(const TFormatSettings& fs) {
    UserFormatStorage() = fs;
}
