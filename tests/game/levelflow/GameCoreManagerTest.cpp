// The game core on a small catalogue: popup count and input blocking, one win per level, the
// win handling's order (state, save on disk, then FinishLevel) and the last stage.
#include "game/levelflow/GameCoreManager.h"

#include <gtest/gtest.h>

#include "LevelFlowFixture.h"
#include "engine/core/Log.h"
#include "game/data/FileExtend.h"
#include "game/levelflow/CheckData.h"

using levelflow_testing::EventRecorder;

namespace {

class GameCoreManagerTest : public levelflow_testing::WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        dm = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        DataManager::stagesAsset()->AddLevel(3);
        DataManager::stagesAsset()->list[0].isUnlocked = true;
        blocker = engine::GameObject::Create("InputBlocker");
        blocker->SetActive(false);
        auto* go = engine::GameObject::Create("GameCoreManager");
        go->SetActive(false);
        core = go->AddComponent<GameCoreManager>();
        core->maskCollider = blocker;
        go->SetActive(true);
        world->Step();  // the data loads
        auto* levelObject = engine::GameObject::Create("Level_1");
        level = levelObject->AddComponent<Level>();
        Post(EventID::InitLevel);
        Post(EventID::InitLevelInfo, level);
    }
    void Post(EventID id, const EventParam& p = {}) {
        EventDispatcher::Instance()->PostEvent(id, p);
    }
    StagesAsset& stages() { return *DataManager::stagesAsset(); }

    DataManager* dm = nullptr;
    engine::GameObject* blocker = nullptr;
    GameCoreManager* core = nullptr;
    Level* level = nullptr;
};

TEST_F(GameCoreManagerTest, PopupCountPausesTheLevelAndNeverGoesBelowZero) {
    engine::LogCapture log;
    Post(EventID::SplashHide);  // nothing was counted yet
    EXPECT_EQ(core->popupShow, 0);
    EXPECT_TRUE(log.Contains("popupShow-: 0"));
    EXPECT_FALSE(blocker->activeSelf());

    Post(EventID::ShowSetting);
    Post(EventID::ShowListLevel);
    EXPECT_EQ(core->popupShow, 2);
    EXPECT_TRUE(log.Contains("popupShow+: 2"));
    EXPECT_TRUE(blocker->activeSelf());
    EXPECT_TRUE(level->isPopup);
    EXPECT_FALSE(level->canPlay());

    Post(EventID::HideSetting);
    EXPECT_TRUE(level->isPopup);
    Post(EventID::HideListLevel);
    Post(EventID::HideDailyReward);
    EXPECT_EQ(core->popupShow, 0);
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_FALSE(level->isPopup);
}

TEST_F(GameCoreManagerTest, PassWhilePopupIsOpenIsNoWinAndTwoPassesWinOnce) {
    EventRecorder rec({EventID::FinishLevel});
    Post(EventID::ShowDailyReward);
    Post(EventID::OnCheckLevelPass);
    EXPECT_EQ(rec.Count(EventID::FinishLevel), 0);
    EXPECT_FALSE(core->isWin);
    EXPECT_EQ(stages().list[0].winCount, 0);
    Post(EventID::HideDailyReward);

    Post(EventID::OnCheckLevelPass);
    Post(EventID::OnCheckLevelPass);
    EXPECT_EQ(rec.Count(EventID::FinishLevel), 1);
    EXPECT_EQ(stages().list[0].winCount, 1);
    EXPECT_TRUE(core->isWin);
    EXPECT_TRUE(blocker->activeSelf());  // a won level stays covered

    Post(EventID::InitLevel);  // the next level clears the win
    EXPECT_FALSE(core->isWin);
    EXPECT_FALSE(blocker->activeSelf());
}

// A stroke is an answer to the current level: right only when it reaches the goal without
// crossing a wall, and then the win waits for the level's own win sequence.
TEST_F(GameCoreManagerTest, AStrokeAnswersTheLevelRightOnlyOnTheGoalWithoutAWall) {
    world->Step();  // the level's first frame: its answers count from here
    EventRecorder rec({EventID::IngameWarning, EventID::OnWaitWin, EventID::FinishLevel});
    {
        engine::LogCapture log;
        core->currentLevel = nullptr;
        CheckData good{{}, true, false};
        Post(EventID::OnCheckLevelPass, &good);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no current level"));
        EXPECT_EQ(rec.Names(), "");
        core->currentLevel = level;
    }
    for (CheckData stroke :
         {CheckData{{}, false, false}, CheckData{{}, false, true}, CheckData{{}, true, true}}) {
        Post(EventID::OnCheckLevelPass, &stroke);
        ASSERT_FALSE(rec.posts().empty());
        EXPECT_EQ(rec.posts().back().id, EventID::IngameWarning);
        EXPECT_EQ(rec.posts().back().payload, "true") << stroke.touchHint << stroke.touchWall;
    }
    EXPECT_EQ(rec.Count(EventID::IngameWarning), 3);
    CheckData good{{}, true, false};
    Post(EventID::OnCheckLevelPass, &good);
    EXPECT_FALSE(core->isWin);
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::FinishLevel) > 0; }, 5.0));
    EXPECT_EQ(rec.Names(),
              "IngameWarning IngameWarning IngameWarning IngameWarning OnWaitWin FinishLevel");
    EXPECT_TRUE(core->isWin);
}

TEST_F(GameCoreManagerTest, WinIsCountedSavedAndTheNextStageSelectedBeforeFinishLevel) {
    bool checked = false;
    EventDispatcher::Instance()->RegisterListener(
        EventID::FinishLevel, EventHandler::Function(this, [&](const EventParam& p) {
            checked = true;
            EXPECT_EQ(p.As<Level>(), level);  // the finished level is the payload
            EXPECT_EQ(DataManager::CurrentStage()->name, "Level_2");
            EXPECT_TRUE(stages().list[1].isUnlocked);
            EXPECT_FALSE(stages().list[0].isSelected);
            EXPECT_EQ(dm->needUpdateLevel, (std::vector<std::int32_t>{0}));
            // The save on disk already holds the new state.
            std::unique_ptr<GameData> saved = FileExtend::LoadData(DataManager::kSaveName);
            ASSERT_NE(saved, nullptr);
            ASSERT_EQ(saved->stages.size(), 3u);
            EXPECT_EQ(saved->stages[0].winCount, 1);
            EXPECT_TRUE(saved->stages[1].isUnlocked);
            EXPECT_TRUE(saved->stages[1].isSelected);
        }));
    Post(EventID::OnCheckLevelPass);
    EXPECT_TRUE(checked);
}

TEST_F(GameCoreManagerTest, WinningTheLastStageUnlocksNothingAndKeepsItCurrent) {
    stages().list[1].isUnlocked = stages().list[2].isUnlocked = true;
    DataManager::SetCurrentStage(&stages().list[2]);
    Post(EventID::OnCheckLevelPass);
    EXPECT_EQ(DataManager::CurrentStage()->name, "Level_3");
    EXPECT_EQ(stages().list[2].winCount, 1);
    EXPECT_EQ(stages().list.size(), 3u);
}

TEST_F(GameCoreManagerTest, HintShownDuringTheLevelIsClearedByTheNextLevel) {
    Post(EventID::ShowHint, false);
    EXPECT_TRUE(core->useHint);
    Post(EventID::InitLevelInfo, level);
    EXPECT_FALSE(core->useHint);
}

}  // namespace
