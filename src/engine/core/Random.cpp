// xoshiro128** generator, unbiased ranges and the clock-seeded process-wide source.
#include "engine/core/Random.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace engine {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

// 2^24: floats in [0, 1] are drawn on this grid, which a float holds exactly.
constexpr std::uint32_t kFloatSteps = 1u << 24;

}  // namespace

void RandomStream::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix64(x), b = SplitMix64(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // The all-zero state is the one state the generator never leaves.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t RandomStream::NextU32() {
    const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

std::uint32_t RandomStream::Below(std::uint32_t bound) {
    if (bound == 0) return 0;
    // Multiply-and-shift with rejection of the few low products that would favour some results.
    std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextU32()) * bound;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span of two ints always fits in 32 unsigned bits.
    const std::uint32_t span =
        static_cast<std::uint32_t>(maxExclusive) - static_cast<std::uint32_t>(minInclusive);
    return static_cast<int>(static_cast<std::uint32_t>(minInclusive) + Below(span));
}

float RandomStream::value() {
    return static_cast<float>(Below(kFloatSteps + 1)) / static_cast<float>(kFloatSteps);
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    const float t = value();
    // This form hits both ends exactly and cannot overflow for the widest ranges.
    const float v = (1.0f - t) * minInclusive + t * maxInclusive;
    return std::clamp(v, std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

Vector2 RandomStream::insideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

namespace {

struct SharedSource {
    std::mutex mutex;
    RandomStream stream{
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
            << 1};
};

SharedSource& Shared() {
    static SharedSource source;
    return source;
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.stream.Range(minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.stream.Range(minInclusive, maxInclusive);
}

float Random::value() {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.stream.value();
}

Vector2 Random::insideUnitCircle() {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.stream.insideUnitCircle();
}

void Random::InitState(int seed) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    s.stream.Seed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
}

}  // namespace engine
