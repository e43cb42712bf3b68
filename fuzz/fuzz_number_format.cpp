// Number pictures and number reading: any picture with any value, any text as a number,
// in the machine's format and in one with a decimal comma.
#include "FixedFormat.h"
#include "FormatSettings.h"
#include "NumberFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(double) + 1)
        return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const int decimals = static_cast<int>(data[sizeof value] % 20);
    const std::string_view text(reinterpret_cast<const char*>(data) + sizeof value + 1,
                                size - sizeof value - 1);
    TFormatSettings comma;
    comma.DecimalSeparator = ",";
    for (const TFormatSettings* fs :
         {&MachineFormat(), static_cast<const TFormatSettings*>(&comma)}) {
        (void)FormatFloat(text.substr(0, 32), value, *fs);
        (void)FormatFixed(value, decimals, *fs);
        double parsed = 0;
        (void)TryStrToFloat(text, parsed, *fs);
        (void)StrToFloatDef(text, 0, *fs);
    }
    int32_t whole = 0;
    (void)TryStrToInt(text, whole);
    (void)StrToIntDef(text, 7);
    return 0;
}
