#pragma once
// Blanks are spaces and control characters, as a settings box may hold them.
#include <string_view>

std::string_view TrimBlanks(std::string_view text);
