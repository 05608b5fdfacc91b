// Find levels on a small fixture template, played through the pointer input: the zoom blocks,
// the backdrop, the solve-on-last-zoom-out rule, optional pieces, the tray, hints, bone
// followers and the multiple-choice variant.
#include "game/puzzles/LevelFind.h"

#include <gtest/gtest.h>

#include "../levelflow/LevelFlowFixture.h"
#include "game/levelflow/LevelBus.h"
#include "engine/skeleton/Skeleton.h"

using levelflow_testing::EventRecorder;

namespace {

// Two required pieces (A, B) and an optional one (C); a full-screen backdrop; a tray with one
// slot per required piece; piece B rides on a bone-following parent.
constexpr const char* kFixture = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Find", "components": [{"type": "LevelFind",
      "listMainEvidence": ["Find/A", "Find/Rider/B"], "listSubEvidence": ["Find/C"],
      "collectionGroup": "Find/Tray", "hint": "Find/Hint", "duration2": 0.2}],
   "children": [
    {"name": "Fade", "active": false, "components": [
      {"type": "SpriteRenderer", "sortingOrder": 90}, {"type": "BoxCollider2D", "size": [20, 20]},
      {"type": "Button2D"}]},
    {"name": "A", "transform": {"position": [-2, -2], "scale": [0.5, 0.5, 1]}, "components": [
      {"type": "SpriteRenderer", "sortingOrder": 5}, {"type": "BoxCollider2D", "size": [1, 1]},
      {"type": "Evidence", "bgFade": "Find/Fade"},
      {"type": "Button2D", "action": {"calls": [
        {"target": "Find/A", "component": "Evidence", "method": "TouchEvidence"}]}}],
     "children": [
      {"name": "Detail", "active": false, "components": [{"type": "SpriteRenderer", "sortingOrder": 4}]},
      {"name": "HintA", "active": false, "components": [{"type": "SpriteRenderer", "sortingOrder": 6}]}]},
    {"name": "Bones", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Rider", "transform": {"position": [2, -2]}, "components": [
      {"type": "BoneFollower", "skeletonAnimation": "Find/Bones", "boneName": "root"}],
     "children": [
      {"name": "B", "components": [
        {"type": "SpriteRenderer", "sortingOrder": 5}, {"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "Evidence", "bgFade": "Find/Fade"},
        {"type": "Button2D", "action": {"calls": [
          {"target": "Find/Rider/B", "component": "Evidence", "method": "TouchEvidence"}]}}],
       "children": [
        {"name": "HintB", "active": false, "components": [{"type": "SpriteRenderer", "sortingOrder": 6}]}]}]},
    {"name": "C", "transform": {"position": [0, 3]}, "components": [
      {"type": "SpriteRenderer", "sortingOrder": 5}, {"type": "BoxCollider2D", "size": [1, 1]},
      {"type": "Evidence", "bgFade": "Find/Fade"},
      {"type": "Button2D", "action": {"calls": [
        {"target": "Find/C", "component": "Evidence", "method": "TouchEvidence"}]}}],
     "children": [{"name": "HintC", "active": false, "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "Tray", "transform": {"position": [0, 4.5]}, "children": [
      {"name": "Slot0", "children": [{"name": "Pic", "active": false}]},
      {"name": "Slot1", "children": [{"name": "Pic", "active": false}]}]},
    {"name": "Hint", "active": false}]}]})";

class LevelFindTest : public levelflow_testing::WorldFixture {
  protected:
    void Load(bool multipleChoice = false) {
        engine::LoadedScene scene = engine::LoadSceneFromString(kFixture, "find.json");
        ASSERT_TRUE(scene.ok()) << scene.error;
        level = Root("Find")->GetComponent<LevelFind>();
        level->multipleChoice = multipleChoice;
        a = Piece("A");
        b = Piece("Rider/B");
        c = Piece("C");
        world->Step();  // first frame
    }
    Evidence* Piece(const char* path) {
        return Root("Find")->transform()->Find(path)->gameObject()->GetComponent<Evidence>();
    }
    engine::GameObject* Object(const char* path) {
        return Root("Find")->transform()->Find(path)->gameObject();
    }
    // Opens a piece at its place, waits until closing is allowed, closes it on the backdrop.
    void Collect(engine::Vector2 at) {
        TapWorld(at);
        world->RunFor(0.6);
        TapWorld({2.5f, 2.5f});
        world->RunFor(0.4);
    }

    LevelFind* level = nullptr;
    Evidence *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(LevelFindTest, ZoomInBlocksTapsWhileAnimatingAndClosingForHalfASecond) {
    Load();
    EventRecorder rec({EventID::FindEvidence, EventID::CollectEvidence});
    TapWorld({-2, -2});
    EXPECT_EQ(rec.Names(), "FindEvidence");
    EXPECT_TRUE(a->isAnimating);
    EXPECT_TRUE(Object("Fade")->activeSelf());
    EXPECT_TRUE(Object("A/Detail")->activeSelf());
    EXPECT_FALSE(Object("A/HintA")->activeSelf());  // the last child is the hint, not a detail
    EXPECT_EQ(a->spr->sortingOrder(), Evidence::kZoomedOrder);
    EXPECT_EQ(Object("A/Detail")->GetComponent<engine::SpriteRenderer>()->sortingOrder(),
              Evidence::kZoomedDetailOrder);
    EXPECT_EQ(a->transform()->position(), (engine::Vector3{0, 0, 0}));

    TapWorld({0, 0});  // during the zoom: nothing
    EXPECT_FALSE(a->isShow);
    world->RunFor(0.3);
    EXPECT_TRUE(a->isShow);
    EXPECT_NEAR(a->transform()->localScale().x, 1.0f, 1e-4);

    // About 0.4 s after the zoom-in: the backdrop cannot close it yet.
    TapWorld({2.5f, 2.5f});
    EXPECT_TRUE(a->isShow);
    EXPECT_EQ(rec.Count(EventID::CollectEvidence), 0);
    // A tap on the piece itself in the blocked time drops the backdrop's listener and stays.
    TapWorld({0, 0});
    world->RunFor(0.3);
    EXPECT_TRUE(a->isShow);
    EXPECT_EQ(a->bgFade->action.listenerCount(), 0);
    TapWorld({2.5f, 2.5f});  // the backdrop no longer closes it
    world->RunFor(0.4);
    EXPECT_TRUE(a->isShow);

    TapWorld({0, 0});  // only the piece does
    EXPECT_EQ(rec.Names(), "FindEvidence CollectEvidence");
    EXPECT_FALSE(Object("Fade")->activeSelf());
    world->RunFor(0.4);
    EXPECT_FALSE(a->isShow);
    EXPECT_FALSE(a->isAnimating);
    EXPECT_TRUE(a->isDone);
    EXPECT_EQ(a->transform()->localPosition(), (engine::Vector3{-2, -2, 0}));
    EXPECT_NEAR(a->transform()->localScale().x, 0.5f, 1e-4);
}

TEST_F(LevelFindTest, SolvedOnTheZoomOutOfTheLastRequiredPieceNotItsZoomIn) {
    Load();
    EventRecorder rec({EventID::HintRemain, EventID::OnWaitWin, EventID::OnCheckLevelPass});
    Collect({0, 3});  // the optional piece: no tray slot, only HintRemain
    EXPECT_EQ(rec.Names(), "HintRemain");
    EXPECT_TRUE(Object("C")->activeSelf());
    EXPECT_FALSE(c->spr->enabled());  // collected: gone from the picture
    EXPECT_FALSE(level->checkPassCondition);

    Collect({-2, -2});
    EXPECT_FALSE(Object("A")->activeSelf());  // vanished into the tray
    EXPECT_TRUE(Object("Tray/Slot0/Pic")->activeSelf());
    EXPECT_FALSE(level->checkPassCondition);
    ASSERT_EQ(level->listFindEvidence.size(), 1u);

    rec.Clear();
    TapWorld({2, -2});
    world->RunFor(0.6);
    EXPECT_FALSE(level->checkPassCondition);  // found, not yet collected
    TapWorld({2.5f, 2.5f});
    EXPECT_TRUE(level->checkPassCondition);
    EXPECT_TRUE(Object("Tray/Slot1/Pic")->activeSelf());
    EXPECT_FALSE(a->isPlaying || b->isPlaying || c->isPlaying);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 0);
    const double closed = world->unscaledTime() - 1.0 / 60;  // pressed a frame ago
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnWaitWin) > 0; }, 2.0));
    EXPECT_NEAR(world->unscaledTime() - closed, LevelFind::kWinDelay, 1.0 / 30);
    EXPECT_FLOAT_EQ(level->duration2, 0.2f);  // the scene's value, kept
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) > 0; }, 5.0));
    EXPECT_EQ(rec.Names(), "OnWaitWin OnCheckLevelPass");
}

TEST_F(LevelFindTest, HintMarksTheFirstUnfinishedPieceAndItsUseReenablesTheButton) {
    Load();
    EventRecorder rec({EventID::HintTextContent, EventID::HintRemain});
    LevelBus::Post(EventID::ShowHint, false);  // marker only
    EXPECT_TRUE(Object("Hint")->activeSelf());
    EXPECT_FALSE(Object("A/HintA")->activeSelf());
    LevelBus::Post(EventID::ShowHint);
    EXPECT_TRUE(Object("A/HintA")->activeSelf());
    EXPECT_TRUE(level->listTarget[0].isHintChosen);
    EXPECT_EQ(rec.Names(), "HintTextContent");
    EXPECT_EQ(rec.posts()[0].payload, "0");
    // The tutorial hand: per required piece, its hint sprite, a short move, back, the centre.
    const std::vector<engine::Vector2> path = level->TutorialPath();
    ASSERT_EQ(path.size(), 8u);
    EXPECT_EQ(path[0], (engine::Vector2{-2, -2}));
    EXPECT_EQ(path[3], (engine::Vector2{0, 0}));
    EXPECT_EQ(path[4], (engine::Vector2{2, -2}));

    TapWorld({-2, -2});  // finding the hinted piece uses the hint up
    EXPECT_FALSE(Object("A/HintA")->activeSelf());
    EXPECT_TRUE(level->listTarget[0].isFinish);
    EXPECT_EQ(rec.Names(), "HintTextContent HintRemain");
    LevelBus::Post(EventID::ShowHint);  // the next hint points at B
    EXPECT_TRUE(Object("Rider/B/HintB")->activeSelf());
    EXPECT_EQ(rec.posts().back().payload, "1");
}

TEST_F(LevelFindTest, PieceOnABoneFollowerHoldsStillWhileZoomed) {
    Load();
    auto* follower = Object("Rider")->GetComponent<engine::BoneFollower>();
    TapWorld({2, -2});
    EXPECT_FALSE(follower->followBonePosition);
    EXPECT_FALSE(follower->followBoneRotation);
    EXPECT_NEAR(Object("Rider")->transform()->localEulerAngles().z, 1.0f, 1e-3);
    world->RunFor(0.6);
    TapWorld({2.5f, 2.5f});
    EXPECT_TRUE(follower->followBonePosition);
    EXPECT_TRUE(follower->followBoneRotation);
}

TEST_F(LevelFindTest, MultipleChoiceOnlySetsTheConditionAndKeepsPiecesTappable) {
    Load(true);
    EventRecorder rec({EventID::OnWaitWin});
    Collect({-2, -2});
    Collect({2, -2});
    EXPECT_TRUE(level->checkPassCondition);
    EXPECT_TRUE(a->isPlaying && b->isPlaying);
    world->RunFor(1.0);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 0);
    level->RightOption();  // the answer picked afterwards wins
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 1);
}

}  // namespace
