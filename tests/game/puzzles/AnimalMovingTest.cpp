// The wandering UI character: idle phases of 3 to 8 s, each followed by one walk cycle.
#include "game/puzzles/AnimalMoving.h"

#include <gtest/gtest.h>

#include "../levelflow/LevelFlowFixture.h"
#include "engine/skeleton/SkeletonData.h"

namespace {

class AnimalMovingTest : public levelflow_testing::WorldFixture {};

TEST_F(AnimalMovingTest, IdlesThreeToEightSecondsThenWalksOneCycle) {
    auto* go = engine::GameObject::Create("Cat");
    auto* view = go->AddComponent<engine::SkeletonGraphic>();
    view->skeleton().SetData(engine::SkeletonData::Parse(
        R"({"bones": [{"name": "root"}], "parts": [],
            "animations": {"idle": {"length": 1}, "walk": {"length": 1.2}}})",
        "cat"));
    auto* mover = go->AddComponent<AnimalMoving>();
    world->Step();
    EXPECT_FLOAT_EQ(mover->walkDuration, 1.2f);
    for (int cycle = 0; cycle < 3; ++cycle) {
        const float idle = mover->idleDuration;
        EXPECT_GE(idle, AnimalMoving::kMinIdle);
        EXPECT_LE(idle, AnimalMoving::kMaxIdle);
        const double start = world->time();
        ASSERT_TRUE(RunUntil([&] { return mover->animalState == AnimalState::WALK; }, 10.0));
        EXPECT_NEAR(world->time() - start, idle, 1.0 / 30);
        EXPECT_EQ(view->skeleton().current()->animationName, "walk");
        EXPECT_TRUE(view->skeleton().current()->loop);
        const double walked = world->time();
        ASSERT_TRUE(RunUntil([&] { return mover->animalState == AnimalState::IDLE; }, 3.0));
        EXPECT_NEAR(world->time() - walked, 1.2, 1.0 / 30);
        EXPECT_EQ(view->skeleton().current()->animationName, "idle");
    }
}

}  // namespace
