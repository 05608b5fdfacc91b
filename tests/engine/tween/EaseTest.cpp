// Easing curves: end points and the midpoint of every curve, and the ease a tween gets by default.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    float mid;  // value at t = 0.5
};

const EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InSine, "InSine", 0.2928932f},
    {Ease::OutSine, "OutSine", 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InQuart, "InQuart", 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.5f},
    {Ease::InQuint, "InQuint", 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.96875f},
    {Ease::InOutQuint, "InOutQuint", 0.5f},
    {Ease::InExpo, "InExpo", 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.5f},
    {Ease::InCirc, "InCirc", 0.1339746f},
    {Ease::OutCirc, "OutCirc", 0.8660254f},
    {Ease::InOutCirc, "InOutCirc", 0.5f},
    {Ease::InBack, "InBack", -0.0876975f},
    {Ease::OutBack, "OutBack", 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::InElastic, "InElastic", -0.015625f},
    {Ease::OutElastic, "OutElastic", 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.5f},
    {Ease::InBounce, "InBounce", 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.765625f},
    {Ease::InOutBounce, "InOutBounce", 0.5f},
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndHitsItsMidpoint) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(easing::Evaluate(c.ease, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(easing::Evaluate(c.ease, 0.5f), c.mid, 1e-5f);
        EXPECT_NEAR(easing::Evaluate(c.ease, 1.0f), 1.0f, 1e-5f);
    }
}

TEST(EaseTest, EvaluateClampsTimeOutsideTheUnitRange) {
    EXPECT_FLOAT_EQ(easing::Evaluate(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ(easing::Evaluate(Ease::InBack, 2.0f), 1.0f);
}

// A tween given no ease eases out: at half its time it is three quarters of the way.
TEST(EaseTest, ATweenWithNoEaseIsThreeQuartersThereAtItsMidpoint) {
    World world;
    float value = 0;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 8.0f, 1.0f);
    world.RunFor(0.5);
    EXPECT_NEAR(value, 6.0f, 1e-3f);
    world.RunFor(0.6);
    EXPECT_FLOAT_EQ(value, 8.0f);
}

}  // namespace
