// The gesture rules: the hold and wait stopwatch, the short-way turn, settling and the goal.
#include "game/puzzles/GestureRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct StepCase {
    float seconds;
    bool counting;
    bool fires;
};

TEST(StopwatchTest, FiresOnceAtTheGoalAndStartsOverWhenInterrupted) {
    // Goal 1 s: 0.6 s, an interruption, then 0.6 + 0.4 reaches it exactly; nothing after that.
    gesture_rules::Stopwatch watch(1.0f);
    const std::vector<StepCase> steps = {
        {0.6f, true, false}, {0.3f, false, false}, {0.6f, true, false}, {0.4f, true, true},
        {0.5f, true, false}, {0.5f, false, false}, {2.0f, true, false},
    };
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(watch.Step(steps[i].seconds, steps[i].counting), steps[i].fires) << "step " << i;
    EXPECT_TRUE(watch.reached());
}

TEST(StopwatchTest, ManySmallFramesReachTheGoalDespiteRounding) {
    gesture_rules::Stopwatch watch(2.0f);
    int fired = 0, frames = 0;
    for (; frames < 120; ++frames)
        if (watch.Step(1.0f / 60.0f, true)) {
            ++fired;
            break;
        }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(frames, 119);  // the 120th frame of 1/60 s completes 2 s
}

TEST(TurnRulesTest, SweptDegreesTakesTheShortWayAcrossTheSeam) {
    struct Case {
        float from, to, swept;
    };
    for (const Case& c : std::vector<Case>{{0, 90, 90},
                                           {90, 0, -90},
                                           {170, -170, 20},
                                           {-170, 170, -20},
                                           {0, 180, 180},
                                           {0, -180, 180},
                                           {350, 10, 20},
                                           {45, 45, 0}})
        EXPECT_NEAR(gesture_rules::SweptDegrees(c.from, c.to), c.swept, 1e-3f)
            << c.from << " -> " << c.to;
}

TEST(TurnRulesTest, SnapAndGoal) {
    struct Case {
        float turned, step, rest;
    };
    for (const Case& c : std::vector<Case>{
             {44, 90, 0}, {46, 90, 90}, {-135.5f, 90, -180}, {170, 180, 180}, {33, 0, 33}})
        EXPECT_NEAR(gesture_rules::SnapDegrees(c.turned, c.step), c.rest, 1e-3f) << c.turned;

    struct Goal {
        float degrees, goal;
        bool reaches;
    };
    for (const Goal& g : std::vector<Goal>{{180, 180, true},
                                           {-180, 180, true},
                                           {540, 180, true},
                                           {360, 0, true},
                                           {90, 180, false},
                                           {179, 180, false},
                                           {0, 180, false}})
        EXPECT_EQ(gesture_rules::TurnReaches(g.degrees, g.goal), g.reaches) << g.degrees;
}

}  // namespace
