/*
 * Puts the local time of day and " - " before a message.
 */
#include "MessageStamp.h"
#include "Clock.h"
#include "DateTimeFormat.h"
#include "FormatSettings.h"

std::string StampedMessage(const std::string& text) {
    return FormatDateTime("hh:nn:ss", Clock().NowLocal(), UserFormat()) + " - " + text;
}
