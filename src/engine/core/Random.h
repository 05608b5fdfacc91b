// Uniform random numbers: a seedable generator type and the process-wide source the game uses.
#pragma once

#include <cstdint>

#include "engine/math/Vector.h"

namespace engine {

// xoshiro128** seeded through splitmix64: small, fast and statistically sound for gameplay.
// Integer ranges are drawn without modulo bias.
class RandomStream {
  public:
    explicit RandomStream(std::uint64_t seed = 0) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint32_t NextU32();
    // Uniform in [0, bound); 0 when bound is 0.
    std::uint32_t Below(std::uint32_t bound);

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max] (either order), both ends reachable.
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends reachable.
    float value();
    // Uniform over the disc of radius 1 (border included).
    Vector2 insideUnitCircle();

  private:
    std::uint32_t s_[4];
};

// The process-wide source: seeded from the clock at start, repeatable after InitState.
// Safe to call from any thread.
class Random {
  public:
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();
    static Vector2 insideUnitCircle();
    // Restarts the sequence: the same seed gives the same numbers in the same order.
    static void InitState(int seed);
};

}  // namespace engine
