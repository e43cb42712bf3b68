/*
 * Copies a value with every byte below 0x20 or equal to 0x7F replaced by '_', or reports whether
 * any such byte occurs; higher bytes are untouched.
 */
#include "FileNamePart.h"

#include <algorithm>

namespace {
bool IsControl(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}
} // namespace

std::string FileNamePart(std::string_view value) {
    std::string part(value);
    std::replace_if(part.begin(), part.end(), IsControl, '_');
    return part;
}

bool HasControlCharacters(std::string_view value) {
    return std::any_of(value.begin(), value.end(), IsControl);
}
