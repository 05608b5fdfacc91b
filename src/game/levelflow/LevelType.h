// The kinds of level a template can hold. The numbers are stored in templates.
#pragma once

#include <cstdint>

#include "engine/serialize/Reflect.h"

enum class LevelType : std::int32_t {
    NORMAL = 1,     // tap levels: the right option or the right items
    DRAG = 2,       // move an object to the right place
    ERASE = 3,      // rub away covering layers
    FIND = 4,       // find and collect hidden evidence
    MAGNIFIER = 5,  // search the scene through a magnifying glass
    OPTION = 6,     // choose among animated options
};

PW_ENUM_NAMES(LevelType, {"NORMAL", 1}, {"DRAG", 2}, {"ERASE", 3}, {"FIND", 4}, {"MAGNIFIER", 5},
              {"OPTION", 6});
