#include "HasDisplay.h"

#include <cstdlib>
#include <initializer_list>

bool HasDisplay() {
#if defined(__linux__)
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
#else
    return true; // Windows and macOS always have their own display
#endif
}
