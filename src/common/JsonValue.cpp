/*
 * Finds a member by linear search, returning the first with that name.
 */
#include "JsonValue.h"

const TJsonValue* TJsonValue::Find(std::string_view name) const {
    for (const auto& [key, value] : Members)
        if (key == name)
            return &value;
    return nullptr;
}
