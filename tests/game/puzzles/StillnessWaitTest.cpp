// The patience trick: the creature comes out only after a stretch with no touch, each touch
// starts the wait over, and a popup over the level stops the clock.
#include "game/puzzles/StillnessWait.h"

#include <gtest/gtest.h>

#include "PuzzleFixture.h"

namespace {

constexpr const char* kLevel = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Level_W", "components": [{"type": "Level"},
      {"type": "StillnessWait", "level": "Level_W", "seconds": 3,
       "show": ["Level_W/Out"], "hide": ["Level_W/Hiding"]}], "children": [
    {"name": "Hiding"},
    {"name": "Out", "active": false}]}]})";

class StillnessWaitTest : public puzzles_testing::PuzzleFixture {
  protected:
    void SetUp() override {
        PuzzleFixture::SetUp();
        Load(kLevel);
        world->Step();
        wait = Get<StillnessWait>("Level_W");
    }
    bool Out() { return Find("Level_W/Out")->activeSelf(); }
    StillnessWait* wait = nullptr;
};

TEST_F(StillnessWaitTest, EveryTouchStartsTheWaitOver) {
    Wait(2.5);
    Down({3, 3});  // anywhere on the screen, no collider needed
    Wait(1.0);     // a finger kept down keeps the clock at zero
    Up({3, 3});
    Wait(2.5);
    EXPECT_FALSE(Out());
    EXPECT_TRUE(Find("Level_W/Hiding")->activeSelf());
    Wait(0.6);
    EXPECT_TRUE(Out());
    EXPECT_FALSE(Find("Level_W/Hiding")->activeSelf());
    // Out for good: later touches do not send it back.
    Down({0, 0});
    Up({0, 0});
    Wait(0.5);
    EXPECT_TRUE(Out());
}

TEST_F(StillnessWaitTest, APopupPausesTheClockWithoutStartingItOver) {
    Wait(2.0);
    Get<Level>("Level_W")->SetPopup(true);
    Wait(5.0);
    EXPECT_FALSE(Out());
    Get<Level>("Level_W")->SetPopup(false);
    Wait(1.1);
    EXPECT_TRUE(Out());
}

}  // namespace
