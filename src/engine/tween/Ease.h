// Penner easing curves as pure functions of normalised time t in [0, 1], plus the Ease enum.
//
// Every curve maps 0 to 0 and 1 to 1. Back and Elastic overshoot in between; Bounce stays in
// [0, 1]. None of them keeps state, so they can be tested and plotted on their own.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace easing {

inline constexpr float kPi = std::numbers::pi_v<float>;
// Overshoot of the Back curves (about 10 % past the end value).
inline constexpr float kBackOvershoot = 1.70158f;
// Period of the Elastic curves, as a fraction of the duration.
inline constexpr float kElasticPeriod = 0.3f;
inline constexpr float kElasticInOutPeriod = 0.45f;

inline float Linear(float t) {
    return t;
}

inline float InSine(float t) {
    return 1.0f - std::cos(t * kPi * 0.5f);
}
inline float OutSine(float t) {
    return std::sin(t * kPi * 0.5f);
}
inline float InOutSine(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

inline float InQuad(float t) {
    return t * t;
}
inline float OutQuad(float t) {
    return -t * (t - 2.0f);
}
inline float InOutQuad(float t) {
    if (t < 0.5f) return 2.0f * t * t;
    float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * 0.5f;
}

inline float InCubic(float t) {
    return t * t * t;
}
inline float OutCubic(float t) {
    float u = t - 1.0f;
    return u * u * u + 1.0f;
}
inline float InOutCubic(float t) {
    if (t < 0.5f) return 4.0f * t * t * t;
    float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * u * 0.5f;
}

inline float InQuart(float t) {
    return t * t * t * t;
}
inline float OutQuart(float t) {
    float u = t - 1.0f;
    return 1.0f - u * u * u * u;
}
inline float InOutQuart(float t) {
    if (t < 0.5f) return 8.0f * t * t * t * t;
    float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * u * u * 0.5f;
}

inline float InQuint(float t) {
    return t * t * t * t * t;
}
inline float OutQuint(float t) {
    float u = t - 1.0f;
    return u * u * u * u * u + 1.0f;
}
inline float InOutQuint(float t) {
    if (t < 0.5f) return 16.0f * t * t * t * t * t;
    float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * u * u * u * 0.5f;
}

inline float InExpo(float t) {
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}
inline float OutExpo(float t) {
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}
inline float InOutExpo(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
    return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
}

inline float InCirc(float t) {
    return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
}
inline float OutCirc(float t) {
    float u = t - 1.0f;
    return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
}
inline float InOutCirc(float t) {
    if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t)));
    float u = -2.0f * t + 2.0f;
    return 0.5f * (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f);
}

inline float InBack(float t) {
    constexpr float s = kBackOvershoot;
    return t * t * ((s + 1.0f) * t - s);
}
inline float OutBack(float t) {
    constexpr float s = kBackOvershoot;
    float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}
inline float InOutBack(float t) {
    constexpr float s = kBackOvershoot * 1.525f;
    if (t < 0.5f) {
        float u = 2.0f * t;
        return 0.5f * (u * u * ((s + 1.0f) * u - s));
    }
    float u = 2.0f * t - 2.0f;
    return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

inline float InElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float p = kElasticPeriod;
    constexpr float s = p / 4.0f;
    float u = t - 1.0f;
    return -(std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p));
}
inline float OutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float p = kElasticPeriod;
    constexpr float s = p / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
}
inline float InOutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float p = kElasticInOutPeriod;
    constexpr float s = p / 4.0f;
    float u = 2.0f * t - 1.0f;
    if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p);
    return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p) + 1.0f;
}

inline float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
inline float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}
inline float InOutBounce(float t) {
    if (t < 0.5f) return 0.5f * InBounce(2.0f * t);
    return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
}

// The curve `ease` at normalised time t (clamped to [0, 1]). Always inlined: the tween frame loop
// calls it for every running tween, and a call per tween costs more than the curve itself.
[[gnu::always_inline]] inline float Evaluate(Ease ease, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    switch (ease) {
        case Ease::Linear:
            return Linear(t);
        case Ease::InSine:
            return InSine(t);
        case Ease::OutSine:
            return OutSine(t);
        case Ease::InOutSine:
            return InOutSine(t);
        case Ease::InQuad:
            return InQuad(t);
        case Ease::OutQuad:
            return OutQuad(t);
        case Ease::InOutQuad:
            return InOutQuad(t);
        case Ease::InCubic:
            return InCubic(t);
        case Ease::OutCubic:
            return OutCubic(t);
        case Ease::InOutCubic:
            return InOutCubic(t);
        case Ease::InQuart:
            return InQuart(t);
        case Ease::OutQuart:
            return OutQuart(t);
        case Ease::InOutQuart:
            return InOutQuart(t);
        case Ease::InQuint:
            return InQuint(t);
        case Ease::OutQuint:
            return OutQuint(t);
        case Ease::InOutQuint:
            return InOutQuint(t);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return OutExpo(t);
        case Ease::InOutExpo:
            return InOutExpo(t);
        case Ease::InCirc:
            return InCirc(t);
        case Ease::OutCirc:
            return OutCirc(t);
        case Ease::InOutCirc:
            return InOutCirc(t);
        case Ease::InBack:
            return InBack(t);
        case Ease::OutBack:
            return OutBack(t);
        case Ease::InOutBack:
            return InOutBack(t);
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::InOutElastic:
            return InOutElastic(t);
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOutBounce(t);
    }
    return t;
}

}  // namespace easing
}  // namespace engine
