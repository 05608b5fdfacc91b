// Repeatability after InitState, range bounds and the absence of modulo bias.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

using namespace engine;

namespace {

std::vector<float> Draw() {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::value());
        Vector2 p = Random::insideUnitCircle();
        out.push_back(p.x);
        out.push_back(p.y);
    }
    return out;
}

}  // namespace

TEST(RandomTest, InitStateMakesTheSequenceRepeatable) {
    Random::InitState(42);
    const auto first = Draw();
    Random::InitState(42);
    EXPECT_EQ(Draw(), first);
    Random::InitState(43);
    EXPECT_NE(Draw(), first);
}

TEST(RandomTest, IntegerRangesStayInBoundsAndReachEveryValue) {
    Random::InitState(7);
    struct Case {
        int min, max;
    };
    for (Case c : {Case{0, 3}, Case{-3, 2}, Case{10, 11}, Case{INT_MAX - 2, INT_MAX},
                   Case{INT_MIN, INT_MIN + 3}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.max) - c.min);
    }
    EXPECT_EQ(Random::Range(5, 5), 5) << "empty range gives its minimum";
    EXPECT_EQ(Random::Range(9, 2), 9);

    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        (v < 0 ? negative : positive) = true;
    }
    EXPECT_TRUE(negative && positive) << "the widest range covers both signs";
}

TEST(RandomTest, FloatRangesAndUnitShapesStayInBounds) {
    Random::InitState(11);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);

        float r = Random::Range(0.1f, 0.3f);
        ASSERT_GE(r, 0.1f);
        ASSERT_LE(r, 0.3f);
        float rev = Random::Range(2.0f, -2.0f);
        ASSERT_GE(rev, -2.0f);
        ASSERT_LE(rev, 2.0f);
        float wide = Random::Range(-FLT_MAX, FLT_MAX);
        ASSERT_TRUE(std::isfinite(wide));

        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(Random::Range(3.5f, 3.5f), 3.5f);
}

TEST(RandomTest, LargeBoundsHaveNoModuloBias) {
    // With 3 * 2^30 outcomes, taking a 32-bit draw modulo the bound would make the lowest third
    // of the values come up half of the time instead of a third.
    RandomStream rng(2024);
    const std::uint32_t bound = 3u << 30;
    int low = 0;
    const int n = 30000;
    for (int i = 0; i < n; ++i)
        if (rng.Below(bound) < (1u << 30)) ++low;
    EXPECT_NEAR(static_cast<double>(low) / n, 1.0 / 3.0, 0.02);
}

TEST(RandomTest, SmallRangesAreEvenlySpread) {
    RandomStream rng(5);
    int counts[6] = {};
    const int n = 60000;
    for (int i = 0; i < n; ++i)
        ++counts[rng.Range(0, 6)];
    for (int c : counts)
        EXPECT_NEAR(c, n / 6, n / 6 / 10);  // within 10% of the expected 10000
}
