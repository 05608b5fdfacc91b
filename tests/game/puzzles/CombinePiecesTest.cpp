// Two-step chains: a piece dropped on its partner makes the result, which is the drag level's
// main piece; before that the hidden result takes no drop, and a drop elsewhere changes nothing.
#include "game/puzzles/CombinePieces.h"

#include <gtest/gtest.h>

#include "PuzzleFixture.h"
#include "game/puzzles/LevelDrag.h"

using levelflow_testing::EventRecorder;

namespace {

constexpr const char* kLevel = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Level_C", "components": [
      {"type": "LevelDrag", "mainDrag": "Level_C/Result", "subDrags": ["Level_C/Letter"],
       "InteractionInfo": {"target": "Level_C/Sea"}, "distance": 0.8, "tick": "Level_C/Tick"},
      {"type": "CombinePieces", "piece": "Level_C/Letter", "partner": "Level_C/Bottle",
       "distance": 0.8, "hide": ["Level_C/Letter", "Level_C/Bottle"], "show": ["Level_C/Result"]}],
   "children": [
    {"name": "Letter", "transform": {"position": [-2, -2, 0]}, "components": [
      {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "DragDrop", "autoBack": true}]},
    {"name": "Bottle", "transform": {"position": [0, -2, 0]}},
    {"name": "Result", "active": false, "transform": {"position": [0, -2, 0]}, "components": [
      {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "DragDrop", "autoBack": true}]},
    {"name": "Sea", "transform": {"position": [0, 2, 0]}},
    {"name": "Tick", "active": false}]}]})";

class CombinePiecesTest : public puzzles_testing::PuzzleFixture {
  protected:
    void SetUp() override {
        PuzzleFixture::SetUp();
        Load(kLevel);
        world->Step();
        combine = Get<CombinePieces>("Level_C");
    }
    void DragTo(engine::Vector2 from, engine::Vector2 to) {
        Down(from);
        for (int i = 1; i <= 5; ++i)
            Move({from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5});
        Up(to);
        Wait(0.2);
    }
    CombinePieces* combine = nullptr;
};

TEST_F(CombinePiecesTest, TheResultAppearsOnlyFromTheRightDropAndThenSolvesTheLevel) {
    EventRecorder rec({EventID::OnWaitWin});
    // The letter straight into the sea: nothing is made, and the hidden result takes no drop
    // although it lies in reach of nothing but its own spot.
    DragTo({-2, -2}, {0, 2});
    EXPECT_FALSE(combine->combined());
    EXPECT_TRUE(Find("Level_C/Letter")->activeSelf());
    Find("Level_C/Result")->transform()->SetPosition({0, 2, 0});  // hidden, on the target
    Wait(1.2);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 0);
    Find("Level_C/Result")->transform()->SetPosition({0, -2, 0});

    DragTo({-2, -2}, {-0.5f, -1.6f});  // within 0.8 of the bottle
    EXPECT_TRUE(combine->combined());
    EXPECT_FALSE(Find("Level_C/Letter")->activeSelf());
    EXPECT_FALSE(Find("Level_C/Bottle")->activeSelf());
    EXPECT_TRUE(Find("Level_C/Result")->activeSelf());
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 0);

    DragTo({0, -2}, {0.3f, 1.7f});
    Wait(0.5);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 1);
}

}  // namespace
