// Component-wise products of 2D and 3D vectors.
#pragma once

#include "engine/math/Vector.h"

struct VectorExtend {
    static constexpr engine::Vector3 Multi(engine::Vector3 a, engine::Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr engine::Vector3 Multi(engine::Vector3 a, float x, float y, float z) {
        return {a.x * x, a.y * y, a.z * z};
    }
    static constexpr engine::Vector2 Multi(engine::Vector2 a, engine::Vector2 b) {
        return {a.x * b.x, a.y * b.y};
    }
};
