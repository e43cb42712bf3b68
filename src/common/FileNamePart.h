#pragma once
// Settings values that become part of a file name ("Location", "Device Name", "Company").
// A control character there (a NUL would cut the name short, an ESC or a line break
// would reach directory listings and the log) is written as '_'; everything else stays
// as the user typed it, commas included.
#include <string>
#include <string_view>

std::string FileNamePart(std::string_view value);

// True when the value holds a character below 0x20 or 0x7F.
bool HasControlCharacters(std::string_view value);
