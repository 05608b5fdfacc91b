// Drag levels through the pointer path: following the finger, the auto return, the side and
// distance gates, the postponed periodic check, the grouped drop animations and duration2,
// hints, and the frozen pieces after the win.
#include "game/puzzles/LevelDrag.h"

#include <gtest/gtest.h>

#include "PuzzleFixture.h"
#include "engine/core/Log.h"
#include "game/levelflow/LevelBus.h"

using levelflow_testing::EventRecorder;

namespace {

constexpr const char* kLevel = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Level_D", "components": [{"type": "LevelDrag",
      "mainDrag": "Level_D/Piece", "subDrags": ["Level_D/Loose"],
      "InteractionInfo": {"target": "Level_D/Target",
                          "anims": ["Level_D/A", null, "Level_D/B", "Level_D/C"]},
      "hint": "Level_D/Hint", "tick": "Level_D/Tick", "showAnim": ["Level_D/Result"],
      "distance": 0.5, "interval": 1, "mouseUpDrag": true}],
   "children": [
    {"name": "Piece", "transform": {"position": [-2, 0, 0]}, "components": [
      {"type": "SpriteRenderer", "sortingOrder": 3}, {"type": "BoxCollider2D", "size": [1, 1]},
      {"type": "DragDrop", "autoBack": false}, {"type": "SkeletonAnimation"}],
     "children": [{"name": "HintSprite", "active": false,
                   "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "Loose", "transform": {"position": [0, -3, 0]}, "components": [
      {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "DragDrop", "autoBack": true}]},
    {"name": "Target", "transform": {"position": [2, 0, 0]}},
    {"name": "A", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "B", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "C", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Result", "active": false, "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Hint", "active": false},
    {"name": "Tick", "active": false}]}]})";

class LevelDragTest : public puzzles_testing::PuzzleFixture {
  protected:
    void SetUp() override {
        PuzzleFixture::SetUp();
        Load(kLevel);
        level = Get<LevelDrag>("Level_D");
        piece = Get<DragDrop>("Level_D/Piece");
        loose = Get<DragDrop>("Level_D/Loose");
        SetSkeleton("Level_D/Piece", 0.2f, -1, -1);
        SetSkeleton("Level_D/A", -1, 0.5f, -1);
        SetSkeleton("Level_D/B", -1, 0.3f, -1);
        SetSkeleton("Level_D/C", -1, 0.8f, -1);
        SetSkeleton("Level_D/Result", -1, 0.4f, 1.0f);
        world->Step();  // first frame
    }
    engine::Vector3 PiecePos() const { return piece->transform()->position(); }
    // Presses the piece at its centre and drags it by `by` over a few frames.
    void DragPieceBy(engine::Vector2 by, bool release) {
        const engine::Vector3 p = PiecePos();
        const engine::Vector2 from{p.x + 0.2f, p.y - 0.1f};  // off-centre: the offset is kept
        Down(from);
        for (int i = 1; i <= 4; ++i)
            Move(from + by * (static_cast<float>(i) / 4));
        if (release) Up(from + by);
    }

    LevelDrag* level = nullptr;
    DragDrop* piece = nullptr;
    DragDrop* loose = nullptr;
};

TEST_F(LevelDragTest, FirstFrameTracksThePieceAndArmsTheTutorialPath) {
    EXPECT_EQ(level->levelType, LevelType::DRAG);
    EXPECT_FALSE(level->checkPassCondition);
    ASSERT_EQ(level->listTarget.size(), 1u);
    EXPECT_EQ(level->listTarget[0].transform.get(), piece->transform());
    EXPECT_EQ(level->listTarget[0].index, 0);
    EXPECT_TRUE(piece->isPlaying);
    EXPECT_EQ(piece->originPos, (engine::Vector3{-2, 0, 0}));
}

TEST_F(LevelDragTest, PieceFollowsTheFingerWithItsOffsetOnTopAndReturnsAfterAutoBackDrop) {
    EventRecorder rec({EventID::IsDrag, EventID::CheckDrag});
    auto* spr = loose->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(spr, nullptr);  // no sprite: dragging works all the same
    piece->autoBack = true;
    auto* pieceSprite = piece->GetComponent<engine::SpriteRenderer>();
    DragPieceBy({1.0f, 1.5f}, false);
    EXPECT_TRUE(piece->isDragging);
    EXPECT_EQ(pieceSprite->sortingOrder(), DragDrop::kDragSortingOrder);
    EXPECT_NEAR(PiecePos().x, -1.0f, 1e-4);
    EXPECT_NEAR(PiecePos().y, 1.5f, 1e-4);
    EXPECT_TRUE(piece->alreadyPlaySound);
    EXPECT_EQ(rec.Names(), "IsDrag");

    Up({-0.8f, 1.4f});
    EXPECT_FALSE(piece->isDragging);
    EXPECT_FALSE(piece->alreadyPlaySound);
    EXPECT_EQ(pieceSprite->sortingOrder(), 3);
    EXPECT_EQ(rec.Names(), "IsDrag CheckDrag");
    EXPECT_NEAR(PiecePos().y, 1.5f, 1e-4);  // still where it was dropped
    Wait(0.12);
    EXPECT_EQ(PiecePos(), (engine::Vector3{-2, 0, 0}));
    ASSERT_NE(piece->GetComponent<engine::SkeletonAnimation>()->skeleton().current(), nullptr);
    EXPECT_EQ(piece->GetComponent<engine::SkeletonAnimation>()->skeleton().current()->animationName,
              "1");
    EXPECT_FALSE(level->checkPassCondition);  // a failed drop
}

TEST_F(LevelDragTest, AutoBackDropIsTestedWhereItWasReleased) {
    piece->autoBack = true;
    DragPieceBy({3.9f, 0.2f}, true);  // released 0.2 from the target
    world->Step();                    // end of frame: the finish step
    EXPECT_TRUE(level->checkPassCondition);
    Wait(0.12);
    EXPECT_EQ(PiecePos(), (engine::Vector3{-2, 0, 0}));  // and it still goes home
}

struct GateCase {
    int restrictDirection;
    bool isNear;
    engine::Vector3 piece;  // the target stands at the origin
    float distance;
    bool passes;
};

// Test names show the case, not its bytes.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << "side " << c.restrictDirection << (c.isNear ? " near" : " far") << " at (" << c.piece.x
        << ", " << c.piece.y << ", " << c.piece.z << ") within " << c.distance;
}

class DragGateTest : public LevelDragTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(DragGateTest, SideAndDistanceGates) {
    const GateCase& c = GetParam();
    level->InteractionInfo.target->SetPosition({0, 0, 0});
    level->restrictDirection = c.restrictDirection;
    level->isNear = c.isNear;
    level->distance = c.distance;
    piece->transform()->SetPosition(c.piece);
    EXPECT_EQ(level->CheckDrag(), c.passes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DragGateTest,
    ::testing::Values(
        // Level with the target passes both the top and the bottom gate.
        GateCase{1, true, {0.1f, 0, 0}, 0.3f, true}, GateCase{2, true, {0.1f, 0, 0}, 0.3f, true},
        GateCase{1, true, {0, -0.1f, 0}, 0.3f, false}, GateCase{2, true, {0, 0.1f, 0}, 0.3f, false},
        GateCase{3, true, {0.1f, 0, 0}, 0.3f, false}, GateCase{3, true, {-0.1f, 0, 0}, 0.3f, true},
        GateCase{4, true, {-0.1f, 0, 0}, 0.3f, false}, GateCase{4, true, {0.1f, 0, 0}, 0.3f, true},
        GateCase{7, true, {0.1f, 0.1f, 0}, 0.3f, true},  // an unknown side passes
        // Exactly at the distance passes both the near and the far test; z counts too.
        GateCase{0, true, {3, 4, 0}, 5, true}, GateCase{0, false, {3, 4, 0}, 5, true},
        GateCase{0, true, {3, 4, 0.5f}, 5, false}, GateCase{0, false, {1, 1, 0}, 5, false},
        GateCase{0, false, {6, 0, 0}, 5, true}));

TEST_F(LevelDragTest, PeriodicCheckWaitsForTheReleaseKeepingTheGatheredTime) {
    EventRecorder rec({EventID::OnWaitWin});
    DragPieceBy({4.0f, 0}, false);  // held over the target
    Wait(1.5);
    EXPECT_FALSE(level->checkPassCondition);
    EXPECT_GE(level->currentInterval, 1.0f);
    Up({2.2f, -0.1f});  // the check runs on this very frame
    EXPECT_EQ(level->currentInterval, 0.0f);
    world->Step();
    EXPECT_TRUE(level->checkPassCondition);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 1);
}

TEST_F(LevelDragTest, WithoutMouseUpDragTheCheckMaySucceedWhileHeldButAHeldSubDragPostpones) {
    level->mouseUpDrag = false;
    piece->transform()->SetPosition({2, 0.1f, 0});  // already over the target
    Down({0, -3});                                  // but the loose piece is held
    Wait(1.5);
    EXPECT_FALSE(level->checkPassCondition);
    Up({0, -3});
    world->Step();
    EXPECT_TRUE(level->checkPassCondition);
}

TEST_F(LevelDragTest, HeldMainPieceIsCheckedWhenMouseUpDragIsOff) {
    level->mouseUpDrag = false;
    DragPieceBy({4.0f, 0}, false);
    Wait(1.1);
    EXPECT_TRUE(piece->isDragging);
    EXPECT_TRUE(level->checkPassCondition);
}

TEST_F(LevelDragTest, DropAnimationsPlayGroupAfterGroupAndDuration2IsTheirTotal) {
    EventRecorder rec({EventID::OnWaitWin, EventID::OnCheckLevelPass, EventID::HintRemain});
    auto* a = Get<engine::SkeletonAnimation>("Level_D/A");
    auto* b = Get<engine::SkeletonAnimation>("Level_D/B");
    auto* c = Get<engine::SkeletonAnimation>("Level_D/C");
    auto* result = Get<engine::SkeletonAnimation>("Level_D/Result");
    auto* tick = Find("Level_D/Tick");
    DragPieceBy({4.0f, 0}, false);
    Wait(1.0);          // the periodic check is due, postponed while the piece is held,
    Up({2.2f, -0.1f});  // and runs on the release frame
    const double solvedAt = world->time();
    // The animation sequence set duration2 before the finish step read it: A (0.5) then
    // the longer of B (0.3) and C (0.8).
    EXPECT_FLOAT_EQ(level->duration2, 1.3f);
    EXPECT_TRUE(level->isAnimPlaying);
    EXPECT_FALSE(level->isPlaying);
    EXPECT_FALSE(piece->isPlaying);
    EXPECT_FALSE(loose->isPlaying);
    ASSERT_NE(a->skeleton().current(), nullptr);
    EXPECT_EQ(a->skeleton().current()->animationName, "2");
    EXPECT_EQ(b->skeleton().current(), nullptr);
    EXPECT_TRUE(result->gameObject()->activeSelf());
    EXPECT_EQ(result->skeleton().current(), nullptr);  // a drag result waits for duration2
    EXPECT_EQ(rec.Names(), "OnWaitWin");  // and no HintRemain: the drop finished the item
    EXPECT_TRUE(level->listTarget[0].isFinish);

    ASSERT_TRUE(RunUntil([&] { return b->skeleton().current() != nullptr; }, 2));
    EXPECT_NEAR(world->time() - solvedAt, 0.5, 1.5 / 60);
    ASSERT_NE(c->skeleton().current(), nullptr);  // B and C together
    EXPECT_EQ(c->skeleton().current()->animationName, "2");
    ASSERT_TRUE(RunUntil([&] { return !level->isAnimPlaying; }, 2));
    EXPECT_NEAR(world->time() - solvedAt, 1.3, 1.5 / 60);
    // The win sequence waits duration2 before the tick, and "3" loops from then on.
    ASSERT_TRUE(RunUntil([&] { return tick->activeSelf(); }, 2));
    EXPECT_NEAR(world->time() - solvedAt, 1.3, 2.5 / 60);
    EXPECT_EQ(result->skeleton().current()->animationName, "3");
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) == 1; }, 3));
    EXPECT_NEAR(world->time() - solvedAt, 1.3 + 1.0, 3.0 / 60);  // duration3: 0 + 1.0
}

TEST_F(LevelDragTest, HintsPointAtThePieceAndTheFinishHidesItsHintSprite) {
    EventRecorder rec({EventID::HintTextContent});
    auto* hintSprite = Find("Level_D/Piece/HintSprite");
    auto* marker = Find("Level_D/Hint");
    LevelBus::Post(EventID::ShowHint, false);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_FALSE(hintSprite->activeSelf());
    EXPECT_EQ(rec.Count(EventID::HintTextContent), 0);
    LevelBus::Post(EventID::ShowHint);
    LevelBus::Post(EventID::ShowHint);  // the same item again, with the level's second text
    EXPECT_TRUE(hintSprite->activeSelf());
    EXPECT_TRUE(level->listTarget[0].isHintChosen);
    ASSERT_EQ(rec.Count(EventID::HintTextContent), 2);
    EXPECT_EQ(rec.posts()[0].payload, "0");
    EXPECT_EQ(rec.posts()[1].payload, "1");
    DragPieceBy({4.0f, 0}, true);
    ASSERT_TRUE(RunUntil([&] { return level->checkPassCondition; }, 2));
    EXPECT_FALSE(hintSprite->activeSelf());
    EXPECT_FALSE(level->listTarget[0].isHintChosen);
}

TEST_F(LevelDragTest, FrozenPiecesStillReportPressesButTheWinRunsOnce) {
    EventRecorder rec({EventID::IsDrag, EventID::CheckDrag, EventID::OnWaitWin});
    level->InteractionInfo.target->SetPosition({0, -3, 0});  // the loose piece sits on it
    piece->transform()->SetPosition({0.3f, -3.3f, 0});
    world->Step();
    ASSERT_TRUE(RunUntil([&] { return level->checkPassCondition; }, 2));
    rec.Clear();
    Down({-0.3f, -2.7f});  // the loose piece (autoBack), frozen now
    Move({1.5f, -1});
    EXPECT_EQ(loose->transform()->position(), (engine::Vector3{0, -3, 0}));
    Up({1.5f, -1});
    world->Step();
    EXPECT_EQ(rec.Names(), "IsDrag CheckDrag");  // the test ran again, the win did not
    EXPECT_TRUE(level->CheckDrag());
}

}  // namespace

namespace {

class LevelDragTemplateTest : public puzzles_testing::PuzzleFixture {};

TEST_F(LevelDragTemplateTest, MissingPiecesAreReportedAndTheLevelStaysSafe) {
    engine::LogCapture log;
    Load(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera"}]},
      {"name": "NoPiece", "components": [{"type": "LevelDrag"}]},
      {"name": "NoTarget", "components": [{"type": "LevelDrag", "mainDrag": "NoTarget/P"}],
       "children": [{"name": "P", "components": [{"type": "DragDrop"}]}]}]})");
    Wait(2.0);  // periodic checks run on both
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoPiece: no mainDrag"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoTarget: InteractionInfo has no target"));
    auto* level = Get<LevelDrag>("NoTarget");
    EXPECT_FALSE(level->CheckDrag());
    EXPECT_FALSE(level->checkPassCondition);
}

}  // namespace
