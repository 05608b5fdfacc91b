// Scenarios on the game scene and the shipped tap levels, driven by simulated taps: start-up,
// wrong and right answers, the win and its save, preloaded and picked level switches, popups,
// and stages whose template is missing.
#include "game/levelflow/LevelManager.h"

#include <gtest/gtest.h>

#include "LevelFlowFixture.h"
#include "engine/core/Log.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/data/FileExtend.h"
#include "game/levelflow/GameCoreManager.h"
#include "game/ui/UIPopupHint.h"

using levelflow_testing::EventRecorder;

namespace {

// World points of the shipped levels' answers (the holder sits at (0, -0.5)).
constexpr engine::Vector2 kCherry{-2.05f, -1.25f};   // Level_1, wrong
constexpr engine::Vector2 kWatermelon{1.1f, -0.8f};  // Level_1, right

class LevelManagerTest : public levelflow_testing::WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        LoadGameScene();
        manager = world->FindObject("LevelManager")->GetComponent<LevelManager>();
        holder = world->FindObject("LevelHolder");
        wrongEffect = Root("WrongEffect");
        ASSERT_NE(manager, nullptr);
    }
    // Runs until a level is announced; returns the instance.
    Level* WaitForLevel(EventRecorder& rec, int count = 1) {
        EXPECT_TRUE(RunUntil([&] { return rec.Count(EventID::InitLevelInfo) >= count; }, 5.0));
        world->Step();  // its first frame: it takes answers from now on
        return manager->levelInstance.get();
    }
    void Post(EventID id, const EventParam& p = {}) {
        EventDispatcher::Instance()->PostEvent(id, p);
    }
    StagesAsset& stages() { return *DataManager::stagesAsset(); }

    LevelManager* manager = nullptr;
    engine::GameObject* holder = nullptr;
    engine::GameObject* wrongEffect = nullptr;
};

TEST_F(LevelManagerTest, StartUpLoadsTheCurrentStageInALaterFrameAndShowsTheTutorial) {
    EventRecorder rec(
        {EventID::InitLevel, EventID::LevelContent, EventID::InitLevelInfo, EventID::ShowTutorial});
    engine::LogCapture log;
    world->Step();  // the data manager's first frame: the save is read, InitLevel follows
    ASSERT_EQ(rec.Names(), "InitLevel");
    EXPECT_TRUE(log.Contains("INIT Level_1"));
    EXPECT_EQ(holder->transform()->childCount(), 0);  // the template is still loading

    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::InitLevelInfo) == 1; }, 2.0));
    EXPECT_GT(rec.First(EventID::InitLevelInfo)->frame, rec.First(EventID::InitLevel)->frame);
    EXPECT_EQ(rec.Names(), "InitLevel LevelContent InitLevelInfo");
    EXPECT_EQ(rec.First(EventID::InitLevelInfo)->payload, "Level_1");
    ASSERT_EQ(holder->transform()->childCount(), 1);
    Level* level = holder->transform()->GetChild(0)->gameObject()->GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level, manager->levelInstance.get());
    EXPECT_EQ(level->gameObject()->name(), "Level_1");
    EXPECT_EQ(level->index, 0);
    EXPECT_EQ(world->FindObject("GameCoreManager")->GetComponent<GameCoreManager>()->currentLevel,
              level);

    // Level 1 on a fresh save: the hand after half a second.
    const double shownAt = rec.First(EventID::InitLevelInfo)->realTime;
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::ShowTutorial) == 1; }, 2.0));
    EXPECT_NEAR(rec.First(EventID::ShowTutorial)->realTime - shownAt, 0.5, 1.0 / 30);
    EXPECT_EQ(rec.First(EventID::ShowTutorial)->points, 4u);
}

TEST_F(LevelManagerTest, AskingForAHintAgainShowsTheSecondHintTextThenKeepsIt) {
    EventRecorder rec({EventID::InitLevelInfo});
    ASSERT_NE(WaitForLevel(rec), nullptr);
    UIPopupHint* popup = nullptr;
    for (UIPopupHint* p : Root("UI")->GetComponentsInChildren<UIPopupHint>(true))
        popup = p;
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->txtVictory.get(), nullptr);
    // Each paid hint posts ShowHint, as the HUD does once the advertisement has played.
    const std::vector<std::string> keys = {"Hint_Level_1", "Hint_Level_1_2", "Hint_Level_1_2"};
    for (const std::string& key : keys) {
        Post(EventID::ShowHint);
        world->Step();
        EXPECT_TRUE(popup->gameObject()->activeSelf()) << key;
        EXPECT_EQ(popup->txtVictory->text, engine::Localization::Translate(key)) << key;
        EXPECT_NE(popup->txtVictory->text, key);  // a real text, not the bare key
    }
}

// Effects sounding on the sound manager's pool.
int SoundingEffects() {
    int n = 0;
    for (const SoundObj& o : SoundManager::soundObjList())
        if (o.aSource) n += o.aSource->oneShotCount();
    return n;
}

TEST_F(LevelManagerTest, WrongTapShowsTheWrongAnswerEffectForTwoSecondsWithASound) {
    engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    EventRecorder rec({EventID::InitLevelInfo, EventID::IngameWarning, EventID::OnWaitWin});
    Level* level = WaitForLevel(rec);
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(wrongEffect->activeSelf());
    ASSERT_TRUE(SoundManager::allSounds().count("Answer_Wrong"));
    const int before = SoundingEffects();
    TapWorld(kCherry);
    EXPECT_EQ(SoundingEffects(), before + 1);  // "Answer_Wrong" from the pool
    ASSERT_EQ(rec.Count(EventID::IngameWarning), 1);
    EXPECT_EQ(rec.First(EventID::IngameWarning)->payload, "true");
    const double at = rec.First(EventID::IngameWarning)->realTime;
    EXPECT_TRUE(wrongEffect->activeSelf());
    EXPECT_TRUE(level->isPlaying);
    ASSERT_TRUE(RunUntil([&] { return !wrongEffect->activeSelf(); }, 3.0));
    EXPECT_NEAR(world->unscaledTime() - at, 2.0, 1.0 / 30);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 0);
}

TEST_F(LevelManagerTest, SecondWarningWithinTwoSecondsIsHiddenByTheFirstTimer) {
    EventRecorder rec({EventID::InitLevelInfo});
    WaitForLevel(rec);
    const double t0 = world->unscaledTime();
    Post(EventID::IngameWarning, true);
    world->RunFor(1.0);
    Post(EventID::IngameWarning, true);
    ASSERT_TRUE(RunUntil([&] { return !wrongEffect->activeSelf(); }, 3.0));
    EXPECT_NEAR(world->unscaledTime() - t0, 2.0, 1.0 / 30);
}

TEST_F(LevelManagerTest, RightTapWinsSavesAndFinishesWithTheNextStageCurrent) {
    EventRecorder rec({EventID::InitLevelInfo, EventID::IngameWarning, EventID::OnWaitWin,
                       EventID::OnCheckLevelPass, EventID::FinishLevel});
    Level* level = WaitForLevel(rec);
    ASSERT_NE(level, nullptr);
    bool checkedAtFinish = false;
    EventDispatcher::Instance()->RegisterListener(
        EventID::FinishLevel, EventHandler::Function(this, [&](const EventParam& p) {
            checkedAtFinish = true;
            EXPECT_EQ(p.As<Level>(), level);
            EXPECT_EQ(DataManager::CurrentStage()->name, "Level_2");
            std::unique_ptr<GameData> saved = FileExtend::LoadData(DataManager::kSaveName);
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->stages[0].winCount, 1);
            EXPECT_TRUE(saved->stages[1].isUnlocked);
            EXPECT_TRUE(saved->stages[1].isSelected);
        }));
    rec.Clear();
    TapWorld(kWatermelon);
    const double tapAt = world->time();
    EXPECT_FALSE(level->isPlaying);
    engine::GameObject* happy = level->transform()->Find("HappyMelon")->gameObject();
    EXPECT_TRUE(happy->activeSelf());
    EXPECT_FALSE(level->transform()->Find("Watermelon")->gameObject()->activeSelf());

    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::FinishLevel) == 1; }, 5.0));
    EXPECT_TRUE(checkedAtFinish);
    EXPECT_EQ(rec.Names(), "IngameWarning OnWaitWin OnCheckLevelPass FinishLevel");
    EXPECT_EQ(rec.First(EventID::IngameWarning)->payload, "false");
    // The melon's "2" lasts 0.8 s; then its "3" (1.2 s) plus 0.3 s.
    EXPECT_NEAR(rec.First(EventID::OnCheckLevelPass)->gameTime - tapAt, 0.8 + 1.5, 1.0 / 20);
    EXPECT_EQ(rec.First(EventID::FinishLevel)->payload, "Level_1");
    EXPECT_EQ(happy->GetComponent<engine::SkeletonAnimation>()->skeleton().current()->animationName,
              "3");
    EXPECT_TRUE(Root("InputBlocker")->activeSelf());
}

// The music starts with the data, pauses at each win and resumes on the next level's first frame.
TEST_F(LevelManagerTest, MusicStartsWithTheDataPausesAtTheWinAndResumesWithTheNextLevel) {
    EventRecorder rec({EventID::InitLevelInfo, EventID::OnCheckLevelPass, EventID::FinishLevel});
    EXPECT_FALSE(MusicManager::IsPlaying());
    world->Step();  // the save is read
    EXPECT_TRUE(MusicManager::IsPlaying());
    EXPECT_FALSE(MusicManager::IsPaused());
    WaitForLevel(rec);
    TapWorld(kWatermelon);
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) == 1; }, 5.0));
    EXPECT_TRUE(MusicManager::IsPaused());
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::FinishLevel) == 1; }, 5.0));
    Post(EventID::InitLevel);
    EXPECT_TRUE(MusicManager::IsPaused());  // until the new level's first frame
    world->Step();
    EXPECT_FALSE(MusicManager::IsPaused());
    EXPECT_TRUE(MusicManager::IsPlaying());
    EXPECT_LT(MusicManager::AudioSourceReal()->volume(), 0.1f);  // fading back in
    world->RunFor(1.1);
    EXPECT_FLOAT_EQ(MusicManager::AudioSourceReal()->volume(), MusicManager::MaxVolume());
}

// Both timers are the player's clock, not the game's: they run while the game stands still.
TEST_F(LevelManagerTest, PreloadAndWrongAnswerTimersRunWhileTheTimeScaleIsZero) {
    EventRecorder rec({EventID::InitLevelInfo});
    WaitForLevel(rec);
    world->SetTimeScale(0);
    Post(EventID::IngameWarning, true);
    world->RunFor(0.9);
    EXPECT_FALSE(manager->nextLevel);
    EXPECT_TRUE(wrongEffect->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return manager->nextLevel; }, 1.0));
    EXPECT_EQ(manager->nextLevel->gameObject()->name(), "Level_2");
    world->RunFor(1.1);
    EXPECT_FALSE(wrongEffect->activeSelf());
}

TEST_F(LevelManagerTest, NextInitLevelUsesThePreloadWithNoWaitAndReleasesTheFinishedTemplate) {
    EventRecorder rec({EventID::InitLevelInfo, EventID::FinishLevel});
    WaitForLevel(rec);
    TapWorld(kWatermelon);
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::FinishLevel) == 1; }, 5.0));
    ASSERT_TRUE(manager->nextLevel);  // preloaded 1 s after Level_1 appeared
    EXPECT_EQ(manager->nextLevel->gameObject()->name(), "Level_2");
    EXPECT_EQ(engine::Templates::loadedCount(), 2u);

    Post(EventID::InitLevel);
    // Placed inside the post: no loading wait.
    ASSERT_EQ(rec.Count(EventID::InitLevelInfo), 2);
    EXPECT_EQ(rec.posts().back().payload, "Level_2");
    EXPECT_EQ(manager->levelInstance->gameObject()->name(), "Level_2");
    EXPECT_FALSE(manager->nextLevel);
    EXPECT_EQ(engine::Templates::loadedCount(), 1u);  // Level_1's template is released
    EXPECT_FALSE(Root("InputBlocker")->activeSelf());
    world->Step();
    EXPECT_EQ(holder->transform()->childCount(), 1);  // the finished level is gone

    world->RunFor(1.1);  // and Level_3 is preloaded in its turn
    ASSERT_TRUE(manager->nextLevel);
    EXPECT_EQ(manager->nextLevel->gameObject()->name(), "Level_3");
}

TEST_F(LevelManagerTest, StagePickedElsewhereReleasesThePreloadAndLoadsItsOwnTemplate) {
    EventRecorder rec({EventID::InitLevelInfo});
    WaitForLevel(rec);
    world->RunFor(1.1);
    ASSERT_TRUE(manager->nextLevel);
    stages().list[2].isUnlocked = true;
    DataManager::SetCurrentStage(&stages().list[2]);

    Post(EventID::InitLevel);
    EXPECT_EQ(rec.Count(EventID::InitLevelInfo), 1);  // Level_3 must be loaded first
    EXPECT_FALSE(manager->nextLevel);
    EXPECT_EQ(engine::Templates::loadedCount(), 0u);  // Level_1 and the Level_2 preload
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::InitLevelInfo) == 2; }, 2.0));
    EXPECT_EQ(rec.posts().back().payload, "Level_3");
    EXPECT_EQ(manager->currentLevel->gameObject()->name(), "Level_3");
}

TEST_F(LevelManagerTest, PopupOpenBeforeThePassBlocksTapsAndMakesAPassNoWin) {
    EventRecorder rec({EventID::InitLevelInfo, EventID::IngameWarning, EventID::FinishLevel});
    Level* level = WaitForLevel(rec);
    Post(EventID::ShowSetting);
    EXPECT_TRUE(Root("InputBlocker")->activeSelf());
    TapWorld(kWatermelon);
    TapWorld(kCherry);
    EXPECT_EQ(rec.Count(EventID::IngameWarning), 0);
    EXPECT_TRUE(level->isPlaying);

    Post(EventID::HideSetting);
    TapWorld(kWatermelon);  // solved; the popup opens again during the win sequence
    Post(EventID::ShowSetting);
    world->RunFor(4.0);
    EXPECT_EQ(rec.Count(EventID::FinishLevel), 0);
    EXPECT_EQ(DataManager::CurrentStage()->name, "Level_1");
}

TEST_F(LevelManagerTest, StageWithoutATemplateShowsNoLevelAndSaysSoOnce) {
    stages().list[0].name = "Level_404";
    EventRecorder rec({EventID::InitLevelInfo});
    engine::LogCapture log;
    world->Run(5);
    EXPECT_EQ(rec.Count(EventID::InitLevelInfo), 0);
    EXPECT_EQ(holder->transform()->childCount(), 0);
    int errors = 0;
    for (const engine::LogLine& l : log.lines())
        errors +=
            l.level != engine::LogLevel::Info && l.text.find("Level_404") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(log.Contains("[Templates]"));  // the invalid key itself is swallowed
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level_404"));

    stages().list[0].name = "Level_1";  // the game goes on
    Post(EventID::InitLevel);
    EXPECT_TRUE(RunUntil([&] { return rec.Count(EventID::InitLevelInfo) == 1; }, 2.0));
}

TEST_F(LevelManagerTest, ProgressSurvivesARestart) {
    EventRecorder rec({EventID::InitLevelInfo, EventID::FinishLevel});
    WaitForLevel(rec);
    TapWorld(kWatermelon);
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::FinishLevel) == 1; }, 5.0));

    world.reset();  // the game is closed and started again on the same data folder
    engine::Prefs::ResetForTests();
    world.emplace();
    engine::PointerRouter::Install(*world);
    LoadGameScene();
    EventRecorder again({EventID::InitLevelInfo});
    ASSERT_TRUE(RunUntil([&] { return again.Count(EventID::InitLevelInfo) == 1; }, 2.0));
    EXPECT_EQ(again.First(EventID::InitLevelInfo)->payload, "Level_2");
}

TEST_F(LevelManagerTest, ExceptionHookSwallowsOnlyInvalidKeys) {
    engine::LogCapture log;
    LevelManager::CustomExceptionHandler(nullptr, engine::InvalidKeyError("no such address"));
    EXPECT_TRUE(log.lines().empty());
    LevelManager::CustomExceptionHandler(nullptr, engine::TemplateError("broken template"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broken template"));
}

}  // namespace
