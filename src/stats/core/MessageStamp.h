#pragma once
// A line of the message memo: the local time of day "hh:nn:ss" (the user's time separator),
// " - ", then the text.
#include <string>

std::string StampedMessage(const std::string& text);
