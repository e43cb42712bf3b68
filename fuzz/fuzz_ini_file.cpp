// Settings files as an editor may leave them: parse, look up, change, write and read back.
#include "IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TIniFile ini;
    ini.Parse(text);
    (void)ini.Get("General", "Com port");
    (void)ini.Get("Comnames", "Device Name");
    ini.Set("General", "Plot Every", "3");
    ini.Set("Window", "Top", "");
    // What was written reads back after a save and a load.
    TIniFile again;
    again.Parse(ini.Serialise());
    if (again.Get("General", "Plot Every") != std::optional<std::string>("3") ||
        again.Get("window", "TOP") != std::optional<std::string>(""))
        std::abort();
    return 0;
}
