// Magnifier levels through the pointer path: the layers set up on creation and the glass's
// pop-in, the lens test postponed while the glass is held and paced by the interval, one hit
// per test, the reveal and win, empty target lists, multiple choice and hints.
#include "game/puzzles/LevelMagnifier.h"

#include <gtest/gtest.h>

#include "PuzzleFixture.h"
#include "game/levelflow/LevelBus.h"
#include "engine/render/SpriteMask.h"

using levelflow_testing::EventRecorder;

namespace {

// Targets lie on layer 2, which presses ignore, so a press over a target still takes the glass.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Level_M", "components": [{"type": "LevelMagnifier",
      "glass": "Level_M/Glass", "magnifier": "Level_M/Glass/Lens", "targetLayer": {"value": 4},
      "listTarget": [{"transform": "Level_M/GhostA", "index": 0},
                     {"transform": "Level_M/GhostB", "index": 1}],
      "showAnim": ["Level_M/Hidden"], "hideAnim": ["Level_M/Plain"],
      "showArt": ["Level_M/HiddenArt"], "hint": "Level_M/Hint", "tick": "Level_M/Tick"}],
   "children": [
    {"name": "Glass", "transform": {"position": [0, -3, 0]}, "components": [
      {"type": "SpriteRenderer", "sortingOrder": 50},
      {"type": "CircleCollider2D", "radius": 0.6}, {"type": "DragDrop", "autoBack": false},
      {"type": "SpriteMask", "shape": "Circle", "radius": 0.6}],
     "children": [{"name": "Lens"}]},
    {"name": "GhostA", "layer": 2, "transform": {"position": [-2, 2, 0]},
     "components": [{"type": "CircleCollider2D", "radius": 0.4}],
     "children": [{"name": "HintSprite", "active": false, "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "GhostB", "layer": 2, "transform": {"position": [2, 2, 0]},
     "components": [{"type": "CircleCollider2D", "radius": 0.4}],
     "children": [{"name": "HintSprite", "active": false, "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "Stray", "layer": 2, "transform": {"position": [0, 0.5, 0]},
     "components": [{"type": "CircleCollider2D", "radius": 0.4}]},
    {"name": "Rock", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "CircleCollider2D", "radius": 0.2}]},
    {"name": "Hidden", "components": [{"type": "SkeletonAnimation", "maskInteraction": "VisibleInsideMask"}]},
    {"name": "HiddenArt", "components": [{"type": "SpriteRenderer", "maskInteraction": "VisibleInsideMask"}]},
    {"name": "Plain", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Hint", "active": false},
    {"name": "Tick", "active": false}]}]})";

class LevelMagnifierTest : public puzzles_testing::PuzzleFixture {
  protected:
    void SetUp() override {
        PuzzleFixture::SetUp();
        Load(kLevel);
        level = Get<LevelMagnifier>("Level_M");
        glass = Get<DragDrop>("Level_M/Glass");
        SetSkeleton("Level_M/Hidden", -1, 0.5f, 1.0f);
        world->Step();
    }
    engine::Vector2 GlassAt() const {
        const engine::Vector3 p = glass->transform()->position();
        return {p.x, p.y};
    }
    // Drags the glass to `to` over a few frames, keeping the finger down.
    void DragGlassTo(engine::Vector2 to) {
        const engine::Vector2 from = GlassAt();
        Down(from);
        for (int i = 1; i <= 3; ++i)
            Move(from + (to - from) * (static_cast<float>(i) / 3));
    }
    bool Found(int i) const { return level->listTarget[static_cast<size_t>(i)].isFinish; }

    LevelMagnifier* level = nullptr;
    DragDrop* glass = nullptr;
};

TEST_F(LevelMagnifierTest, CreationScalesTheHiddenLayerMasksThePlainOneAndPopsTheGlassIn) {
    EXPECT_EQ(level->levelType, LevelType::MAGNIFIER);
    EXPECT_FALSE(level->checkPassCondition);
    auto* hidden = Get<engine::SkeletonAnimation>("Level_M/Hidden");
    EXPECT_FLOAT_EQ(hidden->transform()->localScale().x, 1.02f);
    EXPECT_EQ(Get<engine::SkeletonAnimation>("Level_M/Plain")->maskInteraction,
              engine::MaskInteraction::VisibleOutsideMask);
    Wait(0.08);
    EXPECT_LT(glass->transform()->localScale().x, 0.5f);  // shrinking away first
    Wait(0.3);
    EXPECT_NEAR(glass->transform()->localScale().x, 0.8f, 1e-3);
}

TEST_F(LevelMagnifierTest, HeldGlassFindsNothingUntilReleasedAndEachTestWaitsForTheInterval) {
    EventRecorder rec({EventID::HintRemain, EventID::OnWaitWin, EventID::OnCheckLevelPass});
    DragGlassTo({-2, 2});
    Wait(2.0);
    EXPECT_FALSE(Found(0));
    EXPECT_GE(level->currentInterval, 1.3f);
    Up({-2, 2});  // the test runs on this very frame
    EXPECT_TRUE(Found(0));
    EXPECT_EQ(level->currentInterval, 0.0f);
    EXPECT_EQ(rec.Names(), "HintRemain");  // one left and no hint pending

    // Moved on at once: the next test waits for its interval.
    DragGlassTo({2, 2});
    Up({2, 2});
    EXPECT_FALSE(Found(1));
    ASSERT_TRUE(RunUntil([&] { return Found(1); }, 2));
    EXPECT_NEAR(level->currentInterval, 0.0f, 1e-6);
    // All found: the hidden layer shows everywhere, the glass goes, the win runs.
    EXPECT_TRUE(level->checkPassCondition);
    EXPECT_FALSE(level->isPlaying);
    EXPECT_EQ(Get<engine::SkeletonAnimation>("Level_M/Hidden")->maskInteraction,
              engine::MaskInteraction::None);
    EXPECT_EQ(Get<engine::SpriteRenderer>("Level_M/HiddenArt")->maskInteraction,
              engine::MaskInteraction::None);
    EXPECT_FALSE(glass->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(level->duration2, 0.5f);
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) == 1; }, 5));
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 1);
}

TEST_F(LevelMagnifierTest, OnlyTheColliderTheTestReturnsCountsAndOthersWaitForALaterTest) {
    // Both targets under the lens centre at once.
    level->listTarget[1].transform->SetPosition({-2, 2.1f, 0});
    DragGlassTo({-2, 2.05f});
    Up({-2, 2.05f});
    world->Run(80);  // 1.3 s
    EXPECT_NE(Found(0), Found(1));
    world->Run(80);  // the same collider answers again: nothing new
    EXPECT_NE(Found(0), Found(1));
    // Moved to where only the other one lies under the centre, a later test finds it.
    DragGlassTo(Found(0) ? engine::Vector2{-2, 2.45f} : engine::Vector2{-2, 1.65f});
    Up(GlassAt());
    ASSERT_TRUE(RunUntil([&] { return Found(0) && Found(1); }, 2));
}

TEST_F(LevelMagnifierTest, UntrackedOrOtherLayerHitsChangeNothingAndAnEmptyListWinsOnAnyHit) {
    DragGlassTo({0, -0.5f});  // a collider off the target layer
    Up({0, -0.5f});
    world->Run(100);
    EXPECT_FALSE(level->checkPassCondition);
    DragGlassTo({0, 0.5f});  // on the target layer, but not a tracked target
    Up({0, 0.5f});
    world->Run(100);
    EXPECT_FALSE(Found(0));
    EXPECT_FALSE(level->checkPassCondition);
    level->listTarget.clear();
    world->Run(100);
    EXPECT_TRUE(level->checkPassCondition);
}

TEST_F(LevelMagnifierTest, MultipleChoiceRevealsAndPlaysTheResultButStaysPlayable) {
    level->multipleChoice = true;
    level->listTarget.resize(1);
    level->glass->transform()->SetPosition({-2, 2, 0});
    world->Run(100);
    EXPECT_TRUE(level->checkPassCondition);
    EXPECT_TRUE(level->isPlaying);
    auto* hidden = Get<engine::SkeletonAnimation>("Level_M/Hidden");
    EXPECT_EQ(hidden->maskInteraction, engine::MaskInteraction::None);
    ASSERT_NE(hidden->skeleton().current(), nullptr);
    EXPECT_EQ(hidden->skeleton().current()->animationName, "2");
}

TEST_F(LevelMagnifierTest, HintsPointAtTheFirstTargetNotFound) {
    EventRecorder rec({EventID::HintTextContent});
    LevelBus::Post(EventID::ShowHint, false);
    EXPECT_TRUE(Find("Level_M/Hint")->activeSelf());
    EXPECT_FALSE(Find("Level_M/GhostA/HintSprite")->activeSelf());
    level->listTarget[0].isFinish = true;
    LevelBus::Post(EventID::ShowHint);
    EXPECT_TRUE(Find("Level_M/GhostB/HintSprite")->activeSelf());
    EXPECT_TRUE(level->listTarget[1].isHintChosen);
    ASSERT_EQ(rec.Count(EventID::HintTextContent), 1);
    EXPECT_EQ(rec.posts()[0].payload, "1");
}

}  // namespace
