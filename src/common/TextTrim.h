#pragma once
// Trimming of text read from files and command lines. The two differ on purpose: a data
// column or an option value may only be padded with blanks and tabs, while a settings box
// may also hold line breaks and other control characters around its value.
#include <string_view>

// text without the blanks and tabs around it.
std::string_view TrimBlanks(std::string_view text);

// text without the blanks and control characters (every code up to the blank) around it.
std::string_view TrimBlanksAndControls(std::string_view text);
