// The name of an enumeration value as the game's logs and analytics spell it.
#pragma once

#include <string>
#include <type_traits>

#include "engine/serialize/Reflect.h"

template <class E>
std::string EnumText(E value) {
    for (const engine::EnumEntry& e : engine::EnumNames<E>::kValues)
        if (e.value == static_cast<std::int64_t>(value)) return std::string(e.name);
    return std::to_string(static_cast<std::int64_t>(value));
}
