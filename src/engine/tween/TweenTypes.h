// Tween value types: loop and rotation modes, handle ids, the packing of tweenable values
// into floats, and the type-erased accessors the manager stores.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/math/Vector.h"
#include "engine/tween/InlineFunction.h"

namespace engine {

class TweenManager;

// A parameterless callback (OnStart, OnUpdate, OnComplete, sequence and delayed calls).
using TweenCallback = InlineFunction<void()>;

enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

// How a rotation tween gets from its start angles to its end angles.
enum class RotateMode : std::uint8_t {
    Shortest,   // each Euler angle turns the short way (at most 180 degrees)
    Beyond360,  // the Euler angles are interpolated as numbers: 0 -> -360 is one full turn
};

namespace detail {

struct TweenId {
    std::uint32_t slot = 0;
    std::uint64_t serial = 0;  // 0 = empty handle; never reused within a process
    bool operator==(const TweenId&) const = default;
};

// Plain-float packing of the tweenable value types.
template <class T>
struct TweenValueTraits;
template <>
struct TweenValueTraits<float> {
    static constexpr int kDims = 1;
    static void Store(float* out, float v) { out[0] = v; }
    static float Load(const float* v) { return v[0]; }
};
template <>
struct TweenValueTraits<Vector2> {
    static constexpr int kDims = 2;
    static void Store(float* out, Vector2 v) {
        out[0] = v.x;
        out[1] = v.y;
    }
    static Vector2 Load(const float* v) { return {v[0], v[1]}; }
};
template <>
struct TweenValueTraits<Vector3> {
    static constexpr int kDims = 3;
    static void Store(float* out, Vector3 v) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
    static Vector3 Load(const float* v) { return {v[0], v[1], v[2]}; }
};
template <>
struct TweenValueTraits<Color> {
    static constexpr int kDims = 4;
    static void Store(float* out, Color v) {
        out[0] = v.r;
        out[1] = v.g;
        out[2] = v.b;
        out[3] = v.a;
    }
    static Color Load(const float* v) { return {v[0], v[1], v[2], v[3]}; }
};

template <class G>
using GetterResult = std::decay_t<std::invoke_result_t<G&>>;

// Type-erased accessors over packed floats.
using PackedGetter = InlineFunction<void(float*)>;
using PackedSetter = InlineFunction<void(const float*)>;

enum class TransformProperty : std::uint8_t {
    Position,       // world position
    LocalPosition,  // local position
    LocalX,
    LocalY,
    LocalZ,
    Rotation,       // world Euler angles, degrees
    LocalRotation,  // local Euler angles, degrees
    Scale,          // local scale
};

// The current world's tween manager, or null when no world exists.
TweenManager* CurrentTweens();

}  // namespace detail

template <class T>
concept TweenValue = requires {
    detail::TweenValueTraits<T>::kDims;
};

}  // namespace engine
