// Erase levels through the pointer path: the threshold read on release, the reveal and win,
// the pause while a draggable piece is held, any-trace levels, the eraser's smoothing, hints.
#include "game/puzzles/LevelErase.h"

#include <gtest/gtest.h>

#include "PuzzleFixture.h"
#include "engine/core/Log.h"
#include "game/levelflow/LevelBus.h"
#include "game/puzzles/DragDrop.h"

using levelflow_testing::EventRecorder;

namespace {

constexpr const char* kLevel = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Level_E", "components": [{"type": "LevelErase",
      "mainEraseList": ["Level_E/CardA", "Level_E/CardB", "Level_E/CardC"],
      "subEraseList": ["Level_E/Extra"], "eraser": "Level_E/Eraser", "percentpass": 0.5,
      "hint": "Level_E/Hint", "tick": "Level_E/Tick", "showAnim": ["Level_E/Result"]}],
   "children": [
    {"name": "CardA", "transform": {"position": [-2, 2, 0]}, "components": [
      {"type": "ScratchCard", "sprite": "test/cover", "brushRadius": 0.3}],
     "children": [{"name": "HintSprite", "active": false, "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "CardB", "transform": {"position": [0, 2, 0]}, "components": [
      {"type": "ScratchCard", "sprite": "test/cover", "brushRadius": 0.3}],
     "children": [{"name": "HintSprite", "active": false, "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "CardC", "transform": {"position": [2, 2, 0]}, "components": [
      {"type": "ScratchCard", "sprite": "test/cover", "brushRadius": 0.3}],
     "children": [{"name": "HintSprite", "active": false, "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "Extra", "transform": {"position": [0, -1, 0]}, "components": [
      {"type": "ScratchCard", "sprite": "test/cover", "brushRadius": 0.3}]},
    {"name": "Piece", "transform": {"position": [-2, -3, 0]}, "components": [
      {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "DragDrop", "autoBack": true}]},
    {"name": "Sticky", "transform": {"position": [2, -3, 0]}, "components": [
      {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "DragDrop", "autoBack": false}]},
    {"name": "Eraser", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Result", "active": false, "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Hint", "active": false},
    {"name": "Tick", "active": false}]}]})";

// A plain 1 x 1 unit cover of 25 x 25 texels.
void CoverSprite() {
    engine::Sprite s;
    s.id = "test/cover";
    s.texture =
        engine::Textures::FromImage(s.id, engine::Image::Filled(25, 25, engine::Color::white()));
    s.rect = {0, 0, 25, 25};
    s.pixelsPerUnit = 25;
    engine::SpriteRegistry::Register(s);
}

class LevelEraseTest : public puzzles_testing::PuzzleFixture {
  protected:
    void SetUp() override {
        PuzzleFixture::SetUp();
        CoverSprite();
        Load(kLevel);
        level = Get<LevelErase>("Level_E");
        SetSkeleton("Level_E/Result", -1, 0.5f, 1.0f);
        world->Step();
    }
    engine::ScratchCard* Card(const char* name) {
        return Get<engine::ScratchCard>(std::string("Level_E/") + name);
    }
    // Rubs the whole card at `c` (without releasing).
    void RubAll(engine::Vector2 c) {
        for (float y = -0.45f; y <= 0.46f; y += 0.15f) {
            Move({c.x - 0.6f, c.y + y});
            Move({c.x + 0.6f, c.y + y});
        }
    }
    // One gesture rubbing the given cards fully, then the release.
    void RubAndRelease(std::initializer_list<engine::Vector2> cards) {
        Down(*cards.begin());
        for (engine::Vector2 c : cards) {
            // From card to card along a path well below them.
            Move({c.x - 0.6f, 0});
            RubAll(c);
            Move({c.x + 0.6f, 0});
        }
        Up({0, -4});  // released away from every card: the test still runs
    }

    LevelErase* level = nullptr;
};

TEST_F(LevelEraseTest, ReleaseTestsEveryMainCardAndMarksThoseOverTheThreshold) {
    EventRecorder rec({EventID::HintRemain, EventID::OnWaitWin});
    ASSERT_EQ(level->listTarget.size(), 3u);
    EXPECT_EQ(level->listTarget[2].index, 2);
    RubAndRelease({{-2, 2}, {2, 2}});
    EXPECT_GE(Card("CardA")->EraseProgress(), 0.99f);
    EXPECT_FALSE(level->checkPassCondition);
    EXPECT_TRUE(level->listTarget[0].isFinish);
    EXPECT_FALSE(level->listTarget[1].isFinish);
    EXPECT_TRUE(level->listTarget[2].isFinish);
    EXPECT_EQ(rec.Names(), "HintRemain");  // no hint is pending on the card left

    // With the hint on the second card, a release posts no HintRemain.
    LevelBus::Post(EventID::ShowHint);
    EXPECT_TRUE(level->listTarget[1].isHintChosen);
    EXPECT_TRUE(Find("Level_E/CardB/HintSprite")->activeSelf());
    rec.Clear();
    Down({0, 2});
    Move({0.2f, 2});
    Up({0.2f, 2});
    EXPECT_FALSE(level->checkPassCondition);
    EXPECT_EQ(rec.Names(), "");

    // Exactly at the threshold counts as done.
    level->percentpass = Card("CardB")->EraseProgress();
    Down({0, -4});
    Up({0, -4});
    EXPECT_TRUE(level->listTarget[1].isFinish);
    EXPECT_FALSE(Find("Level_E/CardB/HintSprite")->activeSelf());
    EXPECT_TRUE(level->checkPassCondition);
    EXPECT_EQ(rec.Names(), "OnWaitWin");
}

TEST_F(LevelEraseTest, ProgressIsReadOnlyOnReleaseAndSuccessUncoversEveryCard) {
    EventRecorder rec({EventID::OnWaitWin, EventID::OnCheckLevelPass});
    Down({-2, 2});
    RubAll({-2, 2});
    RubAll({0, 2});
    RubAll({2, 2});
    world->Run(5);  // still held: nothing is tested
    EXPECT_FALSE(level->checkPassCondition);
    EXPECT_TRUE(Find("Level_E/Eraser")->activeSelf());
    Up({2, 2});
    EXPECT_TRUE(level->checkPassCondition);
    EXPECT_FALSE(level->isPlaying);
    EXPECT_FALSE(Find("Level_E/Eraser")->activeSelf());
    EXPECT_FLOAT_EQ(Card("Extra")->EraseProgress(), 1.0f);  // the sub card too
    auto* result = Get<engine::SkeletonAnimation>("Level_E/Result");
    EXPECT_TRUE(result->gameObject()->activeSelf());
    EXPECT_EQ(result->skeleton().current()->animationName, "2");
    EXPECT_FLOAT_EQ(level->duration2, 0.5f);
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) == 1; }, 5));
    // Later presses are ignored.
    Down({0, -1});
    Up({0, -1});
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 1);
}

TEST_F(LevelEraseTest, HoldingADraggablePiecePausesErasingUntilItsDrop) {
    EventRecorder rec({EventID::HintRemain});
    Down({-2, -3});  // the auto-return piece
    EXPECT_TRUE(level->isPopup);
    EXPECT_FALSE(Card("CardA")->inputEnabled);
    EXPECT_FALSE(Card("Extra")->inputEnabled);
    RubAll({-2, 2});
    EXPECT_FLOAT_EQ(Card("CardA")->EraseProgress(), 0.0f);
    EXPECT_FALSE(Find("Level_E/Eraser")->activeSelf());
    // Its drop reopens erasing, and the release test runs on that frame.
    Up({-2, 2});
    EXPECT_FALSE(level->isPopup);
    EXPECT_TRUE(Card("CardA")->inputEnabled);
    EXPECT_EQ(rec.Count(EventID::HintRemain), 1);

    // A piece that stays where it is dropped posts no CheckDrag: erasing stays paused.
    Down({2, -3});
    Up({2, -3});
    EXPECT_TRUE(level->isPopup);
    Down({-2, 2});
    RubAll({-2, 2});
    Up({-2, 2});
    EXPECT_FLOAT_EQ(Card("CardA")->EraseProgress(), 0.0f);
    EXPECT_EQ(rec.Count(EventID::HintRemain), 1);  // no test while paused
    // A popup closing reopens it.
    level->SetPopup(false);
    EXPECT_TRUE(Card("CardB")->inputEnabled);
}

TEST_F(LevelEraseTest, AnyTraceSolvesWhenDisplayEraseIsOffEvenForMultipleChoice) {
    level->displayErase = false;
    level->multipleChoice = true;
    Down({-2, 2});
    Move({0, 2});
    Move({2, 2});
    Up({2, 2});
    EXPECT_TRUE(level->checkPassCondition);
    EXPECT_FLOAT_EQ(level->percentpass, 0.5f);  // the template's setting is left as it was
    EXPECT_TRUE(level->isPlaying);              // multiple choice: still playable
    auto* result = Get<engine::SkeletonAnimation>("Level_E/Result");
    ASSERT_NE(result->skeleton().current(), nullptr);
    EXPECT_EQ(result->skeleton().current()->animationName, "2");
}

TEST_F(LevelEraseTest, EraserEasesTowardsTheFingerOverItsCycleAndStandsStillOnItsFirstFrame) {
    level->interpolationFramesCount = 4;
    auto* eraser = Find("Level_E/Eraser");
    Down({0, 0});
    EXPECT_TRUE(eraser->activeSelf());
    EXPECT_EQ(level->elapsedFrames, 1);
    Move({1, 0});  // t = 1/4
    EXPECT_NEAR(eraser->transform()->position().x, 0.25f, 1e-4);
    EXPECT_NEAR(eraser->transform()->position().z, -1.0f, 1e-4);  // DefaultZ before the camera
    Move({1, 0});                                                 // t = 2/4
    EXPECT_NEAR(eraser->transform()->position().x, 0.625f, 1e-4);
    world->Run(2);  // t = 3/4, then 4/4: on the finger
    EXPECT_NEAR(eraser->transform()->position().x, 1.0f, 1e-4);
    EXPECT_EQ(level->elapsedFrames, 0);
    Move({2, 0});  // a new cycle: t = 0, the eraser stands still
    EXPECT_NEAR(eraser->transform()->position().x, 1.0f, 1e-4);
    Up({2, 0});
    EXPECT_FALSE(eraser->activeSelf());
}

TEST_F(LevelEraseTest, LevelWithoutMainCardsIsSolvedOnTheFirstRelease) {
    level->mainEraseList.clear();
    level->listTarget.clear();
    Down({0, -4});
    Up({0, -4});
    EXPECT_TRUE(level->checkPassCondition);
}

}  // namespace
