// Turning the picture with a finger: the turn follows the finger's sweep round the centre
// (also across the -180/180 seam), settles on a quarter turn when let go, and only the goal
// answers the level.
#include "game/puzzles/PictureTurn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "PuzzleFixture.h"

using levelflow_testing::EventRecorder;

namespace {

constexpr const char* kLevel = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Level_T", "components": [{"type": "Level", "tick": "Level_T/Tick"}], "children": [
    {"name": "Picture", "transform": {"position": [1, 0, 0]}, "children": [
      {"name": "Awake"}, {"name": "Asleep", "active": false}]},
    {"name": "Grip", "transform": {"position": [1, 0, 0]},
     "components": [{"type": "BoxCollider2D", "size": [5, 5]},
      {"type": "PictureTurn", "picture": "Level_T/Picture", "goalDegrees": 180,
       "snapDegrees": 90, "show": ["Level_T/Picture/Asleep"], "hide": ["Level_T/Picture/Awake"],
       "action": {"calls": [{"target": "Level_T", "component": "Level", "method": "RightOption"}]}}]},
    {"name": "Tick", "active": false}]}]})";

class PictureTurnTest : public puzzles_testing::PuzzleFixture {
  protected:
    void SetUp() override {
        PuzzleFixture::SetUp();
        Load(kLevel);
        world->Step();
        turn = Get<PictureTurn>("Level_T/Grip");
    }
    // A finger on a circle of radius 2 round the picture's centre (1, 0), from one angle to
    // another in steps of at most 10 degrees.
    void Sweep(float fromDeg, float toDeg, bool release = true) {
        auto at = [](float deg) {
            const float r = deg * std::numbers::pi_v<float> / 180.0f;
            return engine::Vector2{1 + 2 * std::cos(r), 2 * std::sin(r)};
        };
        Down(at(fromDeg));
        const int steps = static_cast<int>(std::ceil(std::fabs(toDeg - fromDeg) / 10.0f));
        for (int i = 1; i <= steps; ++i)
            Move(at(fromDeg + (toDeg - fromDeg) * i / steps));
        if (release) Up(at(toDeg));
    }
    float PictureZ() { return Find("Level_T/Picture")->transform()->localEulerAngles().z; }
    PictureTurn* turn = nullptr;
};

TEST_F(PictureTurnTest, AHalfTurnAcrossTheSeamAnswersOnceSettled) {
    EventRecorder rec({EventID::OnWaitWin, EventID::IngameWarning});
    Sweep(100, 200, false);  // crosses 180/-180 while held
    EXPECT_NEAR(turn->turnedDegrees(), 100, 0.5f);
    EXPECT_NEAR(PictureZ(), 100, 0.5f);
    Move({1 + 2 * std::cos(4.9f), 2 * std::sin(4.9f)});  // on to about 281 degrees
    Up({1 + 2 * std::cos(4.9f), 2 * std::sin(4.9f)});
    EXPECT_NEAR(turn->turnedDegrees(), 180, 1e-3f);  // 181 settles on the half turn
    Wait(0.3);
    EXPECT_NEAR(std::fmod(PictureZ() + 360, 360), 180, 0.5f);
    EXPECT_TRUE(turn->done());
    EXPECT_TRUE(Find("Level_T/Picture/Asleep")->activeSelf());
    EXPECT_FALSE(Find("Level_T/Picture/Awake")->activeSelf());
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 1);
}

TEST_F(PictureTurnTest, AQuarterTurnOrATapSettlesWithoutAnAnswer) {
    EventRecorder rec({EventID::OnWaitWin});
    Down({2, 1});
    Up({2, 1});
    Sweep(0, 80);  // settles on 90
    Wait(0.3);
    EXPECT_NEAR(PictureZ(), 90, 0.5f);
    EXPECT_FALSE(turn->done());
    // Back the other way past nothing: -10 from 90 settles on 90 again, then on to the half turn.
    Sweep(90, 80);
    EXPECT_NEAR(turn->turnedDegrees(), 90, 1e-3f);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 0);
    Sweep(0, 95);
    EXPECT_TRUE(turn->done());
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 1);
}

}  // namespace
