// Press-and-hold objects through the pointer: a short press runs the early-release action and
// starts over, a long enough hold answers once, and the pressed look shows only while held.
#include "game/puzzles/HoldButton.h"

#include <gtest/gtest.h>

#include "PuzzleFixture.h"
#include "game/levelflow/Level.h"
#include "game/levelflow/LevelBus.h"

using levelflow_testing::EventRecorder;

namespace {

constexpr const char* kLevel = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Level_H", "components": [{"type": "Level", "tick": "Level_H/Tick"}], "children": [
    {"name": "Button", "components": [{"type": "BoxCollider2D", "size": [1, 1]},
      {"type": "HoldButton", "holdSeconds": 1.0,
       "action": {"calls": [{"target": "Level_H", "component": "Level", "method": "RightOption"}]},
       "releasedEarly": {"calls": [{"target": "Level_H", "component": "Level", "method": "WrongOption"}]},
       "pressed": ["Level_H/Down"], "idle": ["Level_H/Up"]}]},
    {"name": "Up"},
    {"name": "Down", "active": false},
    {"name": "Tick", "active": false}]}]})";

class HoldButtonTest : public puzzles_testing::PuzzleFixture {
  protected:
    void SetUp() override {
        PuzzleFixture::SetUp();
        Load(kLevel);
        world->Step();
    }
};

TEST_F(HoldButtonTest, AShortPressIsAWrongAnswerAndAFullHoldARightOne) {
    EventRecorder rec({EventID::IngameWarning, EventID::OnWaitWin});
    Down({0, 0});
    EXPECT_TRUE(Find("Level_H/Down")->activeSelf());
    EXPECT_FALSE(Find("Level_H/Up")->activeSelf());
    Wait(0.6);
    Up({0, 0});
    EXPECT_EQ(rec.Names(), "IngameWarning");
    EXPECT_EQ(rec.First(EventID::IngameWarning)->payload, "true");
    EXPECT_TRUE(Find("Level_H/Up")->activeSelf());
    EXPECT_TRUE(Get<Level>("Level_H")->isPlaying);

    // The second press counts from zero: 0.6 s more would not do, a whole second does.
    rec.Clear();
    Down({0, 0});
    Wait(0.6);
    EXPECT_EQ(rec.Names(), "");
    Wait(0.5);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 1);
    EXPECT_EQ(rec.First(EventID::IngameWarning)->payload, "false");
    EXPECT_FALSE(Get<Level>("Level_H")->isPlaying);
    // Letting go after the answer is not an early release.
    Up({0, 0});
    EXPECT_EQ(rec.Count(EventID::IngameWarning), 1);
    EXPECT_FALSE(Find("Level_H/Down")->activeSelf());
}

}  // namespace
