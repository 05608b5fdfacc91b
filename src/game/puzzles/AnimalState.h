// The two phases of a wandering UI character. The numbers are stored in scene data.
#pragma once

#include <cstdint>

#include "engine/serialize/Reflect.h"

enum class AnimalState : std::int32_t { IDLE = 0, WALK = 1 };

PW_ENUM_NAMES(AnimalState, {"IDLE", 0}, {"WALK", 1});
