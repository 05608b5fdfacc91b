// A drawing level played through the pointer input with the game core listening: a wrong stroke
// is a wrong answer, a right one plays the result animation ("2", then the "3" loop) and the win
// sequence before the level is finished, as a tap level's right answer does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PuzzleFixture.h"
#include "game/audio/SoundManager.h"
#include "game/levelflow/GameCoreManager.h"
#include "game/levelflow/Level.h"
#include "game/levelflow/LevelBus.h"
#include "game/puzzles/ShapeDetect.h"

using levelflow_testing::EventRecorder;

namespace {

// A wall across the middle (x = 0), the goal tagged "Hint" at (2, 0) and a character resting on
// its idle loop, shown as the result.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Level_D", "components": [
      {"type": "Level", "showAnim": ["Level_D/Character"], "tick": "Level_D/Tick",
       "timeAppearPopupWin": 0.5},
      {"type": "ShapeDetect", "linePrefab": "Level_D/LinePrefab", "pencil": "Level_D/Pencil"}],
   "children": [
    {"name": "LinePrefab", "active": false, "components": [
      {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 0]]}]},
    {"name": "Pencil", "active": false},
    {"name": "Wall", "tag": "Wall", "components": [{"type": "BoxCollider2D", "size": [0.4, 4]}]},
    {"name": "Goal", "tag": "Hint", "transform": {"position": [2, 0]},
     "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
    {"name": "Character", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Tick", "active": false}]}]})";

constexpr const char* kCharacter = R"({"bones": [{"name": "root"}], "parts": [],
  "animations": {"idle": {"length": 2}, "2": {"length": 1.5}, "3": {"length": 1}}})";

class DrawingLevelTest : public puzzles_testing::PuzzleFixture {
  protected:
    void SetUp() override {
        PuzzleFixture::SetUp();
        auto* sounds = engine::GameObject::Create("SoundManager");
        sounds->SetActive(false);
        sounds->AddComponent<SoundManager>()->soundIntro = "";
        sounds->SetActive(true);
        engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        DataManager::stagesAsset()->AddLevel(10);
        for (int i = 0; i <= 6; ++i)
            DataManager::stagesAsset()->list[static_cast<size_t>(i)].isUnlocked = true;
        DataManager::SetCurrentStage(&DataManager::stagesAsset()->list[6]);  // past the tutorials
        core = engine::GameObject::Create("GameCoreManager")->AddComponent<GameCoreManager>();
        world->Step();

        Load(kLevel);
        level = Get<Level>("Level_D");
        character = Get<engine::SkeletonAnimation>("Level_D/Character");
        character->skeleton().SetData(engine::SkeletonData::Parse(kCharacter, "character"));
        character->PlayAnimation("idle", true);
        // What the level manager announces when it shows a level.
        LevelBus::Post(EventID::InitLevel);
        LevelBus::Post(EventID::InitLevelInfo, level);
        world->Step();  // the level's first frame: answers count from here
    }
    // Presses at `from`, moves to `to` in a few frames, releases there.
    void Stroke(engine::Vector2 from, engine::Vector2 to) {
        Down(from);
        for (int i = 1; i <= 6; ++i)
            Move(engine::Vector2::Lerp(from, to, static_cast<float>(i) / 6));
        Up(to);
    }
    std::string Playing() const {
        const engine::TrackEntry* e = character->skeleton().current();
        return e ? e->animationName + (e->loop ? " looping" : " once") : "nothing";
    }

    GameCoreManager* core = nullptr;
    Level* level = nullptr;
    engine::SkeletonAnimation* character = nullptr;
};

TEST_F(DrawingLevelTest, WrongStrokesWarnAndTheRightStrokePlaysTheResultBeforeTheFinish) {
    EventRecorder rec({EventID::IngameWarning, EventID::OnWaitWin, EventID::FinishLevel});
    Stroke({-2, 0}, {2, 0});    // through the wall to the goal
    Stroke({-2, 3}, {-1, -3});  // nowhere near the goal
    ASSERT_EQ(rec.Names(), "IngameWarning IngameWarning");
    EXPECT_EQ(rec.posts()[0].payload, "true");
    EXPECT_EQ(SoundManager::playedClips(),
              (std::vector<std::string>{"Answer_Wrong", "Answer_Wrong"}));
    EXPECT_EQ(Playing(), "idle looping");
    EXPECT_TRUE(level->isPlaying);

    rec.Clear();
    Stroke({2, 3}, {2, 0});  // round the wall onto the goal: answered on the release
    const double t0 = world->time();
    EXPECT_EQ(Playing(), "2 once");
    EXPECT_EQ(SoundManager::playedClips().back(), "Answer_Right");
    ASSERT_EQ(rec.Names(), "IngameWarning OnWaitWin");
    EXPECT_EQ(rec.posts()[0].payload, "false");
    EXPECT_FALSE(core->isWin);  // not before the result has played

    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::FinishLevel) > 0; }, 10.0));
    // "2" lasts 1.5 s; then the pass waits timeAppearPopupWin + the "3" length.
    EXPECT_NEAR(world->time() - t0, 1.5 + 0.5 + 1.0, 1.0 / 20);
    EXPECT_EQ(Playing(), "3 looping");
    EXPECT_TRUE(core->isWin);
    EXPECT_EQ(rec.Names(), "IngameWarning OnWaitWin FinishLevel");
    EXPECT_EQ(DataManager::stagesAsset()->list[6].winCount, 1);

    Stroke({2, 3}, {2, 0});  // drawing stops once the level is finished
    world->RunFor(4.0);
    EXPECT_EQ(rec.Count(EventID::FinishLevel), 1);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 1);
}

TEST_F(DrawingLevelTest, StrokesWhileAPopupIsOpenAnswerNothing) {
    EventRecorder rec({EventID::IngameWarning, EventID::OnWaitWin});
    LevelBus::Post(EventID::ShowSetting);
    Stroke({2, 3}, {2, 0});
    Stroke({-2, 0}, {2, 0});
    EXPECT_EQ(rec.Names(), "");
    EXPECT_EQ(Playing(), "idle looping");
    LevelBus::Post(EventID::HideSetting);
    Stroke({2, 3}, {2, 0});
    EXPECT_EQ(rec.Names(), "IngameWarning OnWaitWin");
}

}  // namespace
