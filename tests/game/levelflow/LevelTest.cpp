// The level base on small levels built in code: the answer gate, the result display and its
// durations, the win sequence and its clocks, hints, the tutorial and suggestion timers.
#include "game/levelflow/Level.h"

#include <gtest/gtest.h>

#include "LevelFlowFixture.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/audio/SoundManager.h"

using levelflow_testing::EventRecorder;
using levelflow_testing::Posted;

namespace {

// A skeleton with animations "2" and "3" of the given lengths (a negative length: missing).
std::shared_ptr<const engine::SkeletonData> Skeleton(float len2, float len3) {
    std::string anims;
    auto add = [&](const char* name, float len) {
        if (len < 0) return;
        if (!anims.empty()) anims += ",";
        anims += "\"" + std::string(name) + "\": {\"length\": " + std::to_string(len) + "}";
    };
    add("2", len2);
    add("3", len3);
    return engine::SkeletonData::Parse(
        R"({"bones": [{"name": "root"}], "parts": [], "animations": {)" + anims + "}}", "test");
}

class LevelTest : public levelflow_testing::WorldFixture {
  protected:
    // An inactive level object with a hint marker and a tick; Activate() brings it in.
    Level* MakeLevel() {
        root = engine::GameObject::Create("Level_T");
        root->SetActive(false);
        level = root->AddComponent<Level>();
        level->hint = engine::GameObject::Create("Hint", root->transform());
        level->hint->transform()->SetLocalPosition({1.0f, 2.0f, 0});
        level->hint->SetActive(false);
        level->tick = engine::GameObject::Create("Tick", root->transform());
        return level;
    }
    engine::SkeletonAnimation* AddResult(const char* name, float len2, float len3) {
        // Awake (re)loads the data named in the fields, so the data set goes in after it.
        auto* go = engine::GameObject::Create(name);
        auto* anim = go->AddComponent<engine::SkeletonAnimation>();
        anim->skeleton().SetData(Skeleton(len2, len3));
        go->SetActive(false);
        go->transform()->SetParent(root->transform());
        level->showAnim.push_back(anim);
        return anim;
    }
    // Activation, then the first frame.
    void Activate() {
        root->SetActive(true);
        world->Step();
    }
    // A catalogue of `count` stages with the stage `currentIndex` current and unlocked.
    void MakeCatalogue(int count, int currentIndex) {
        auto* dm = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        (void)dm;
        StagesAsset* stages = DataManager::stagesAsset();
        stages->AddLevel(count);
        for (int i = 0; i <= currentIndex; ++i)
            stages->list[static_cast<size_t>(i)].isUnlocked = true;
        DataManager::SetCurrentStage(&stages->list[static_cast<size_t>(currentIndex)]);
    }

    engine::GameObject* root = nullptr;
    Level* level = nullptr;
};

// Parameterised cases are named by their `name` field, so test names are readable and stable.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& c) {
    return c.param.name;
}

struct Duration3Case {
    const char* name;             // the test's name suffix
    std::vector<float> lengths3;  // negative: the animation has no "3"
    float timeAppearPopupWin;
    float expected;
};

// Printed by name, so the test list shows no memory contents.
void PrintTo(const Duration3Case& c, std::ostream* os) {
    *os << c.name;
}

class Duration3Test : public LevelTest, public ::testing::WithParamInterface<Duration3Case> {};

TEST_P(Duration3Test, AddsTheWaitOncePerAnimationOverTheRunningTotal) {
    MakeLevel();
    level->timeAppearPopupWin = GetParam().timeAppearPopupWin;
    for (float len : GetParam().lengths3)
        AddResult("Result", 1.0f, len);
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(level->duration3(), GetParam().expected);
    const bool anyMissing = std::any_of(GetParam().lengths3.begin(), GetParam().lengths3.end(),
                                        [](float l) { return l < 0; });
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "animation \"3\""), anyMissing);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Duration3Test,
    ::testing::Values(Duration3Case{"LongestFirst", {2.0f, 1.0f}, 0.5f, 3.0f},
                      Duration3Case{"NoResults", {}, 0.5f, 0.0f},
                      Duration3Case{"OneResult", {1.0f}, 0.25f, 1.25f},
                      Duration3Case{"LongestLast", {1.0f, 2.0f}, 0.5f, 2.5f},
                      Duration3Case{"OneWithoutTheAnimation", {2.0f, -1.0f, 1.0f}, 0.5f, 3.0f}),
    CaseName<Duration3Case>);

TEST_F(LevelTest, RightAnswerSwitchesTheResultAndRunsTheWinSequenceInOrder) {
    MakeLevel();
    level->timeAppearPopupWin = 0.5f;
    engine::SkeletonAnimation* a = AddResult("ResultA", 0.8f, 2.0f);
    engine::SkeletonAnimation* b = AddResult("ResultB", 1.2f, 1.0f);
    engine::SkeletonAnimation* broken = AddResult("NoAnimations", -1.0f, -1.0f);
    auto* shown = engine::GameObject::Create("Shown", root->transform());
    shown->SetActive(false);
    level->showArt.push_back(shown->AddComponent<engine::SpriteRenderer>());
    auto* hidden = engine::GameObject::Create("Hidden", root->transform());
    level->hideArt.push_back(hidden->AddComponent<engine::SpriteRenderer>());
    auto* gone = engine::GameObject::Create("Gone", root->transform());
    level->hideAnim.push_back(gone->AddComponent<engine::SkeletonAnimation>());
    Activate();
    EXPECT_FALSE(level->tick->activeSelf());  // hidden on activation
    level->hint->SetActive(true);

    EventRecorder rec({EventID::IngameWarning, EventID::OnWaitWin, EventID::OnCheckLevelPass});
    engine::LogCapture log;
    const double t0 = world->time();
    level->RightOption();
    EXPECT_TRUE(log.Contains("RIGHT True"));
    EXPECT_FALSE(level->isPlaying);
    EXPECT_FALSE(level->hint->activeSelf());
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(broken->gameObject()->activeSelf());
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(gone->activeSelf());
    EXPECT_EQ(a->skeleton().current()->animationName, "2");
    EXPECT_FALSE(a->skeleton().current()->loop);
    EXPECT_FLOAT_EQ(level->duration2, 1.2f);  // the longest "2"; the broken one is skipped
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoAnimations"));
    EXPECT_EQ(rec.Names(), "IngameWarning OnWaitWin");
    EXPECT_EQ(rec.posts()[0].payload, "false");

    // duration2 = 1.2 s of game time until the tick; duration3 = 0.5 + max(0.5 + 2, 1) = 3.0.
    ASSERT_TRUE(RunUntil([&] { return level->tick->activeSelf(); }, 5.0));
    EXPECT_NEAR(world->time() - t0, 1.2, 1.0 / 30);
    EXPECT_EQ(b->skeleton().current()->animationName, "3");  // "3" loops after duration2
    EXPECT_TRUE(b->skeleton().current()->loop);
    const double tickAt = world->unscaledTime();
    ASSERT_TRUE(RunUntil([&] { return !level->tick->activeSelf(); }, 5.0));
    EXPECT_NEAR(world->unscaledTime() - tickAt, 1.0, 1.0 / 30);
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) > 0; }, 10.0));
    EXPECT_NEAR(world->time() - t0, 1.2 + 3.0, 1.0 / 20);
    EXPECT_EQ(rec.Names(), "IngameWarning OnWaitWin OnCheckLevelPass");

    level->RightOption();  // solved: ignored for good
    world->RunFor(6.0);
    EXPECT_EQ(rec.Count(EventID::OnCheckLevelPass), 1);
}

TEST_F(LevelTest, WinSequenceWaitsInGameTimeWhileTheTickTimerRunsInRealTime) {
    MakeLevel();
    AddResult("Result", 1.0f, 1.0f);
    Activate();
    EventRecorder rec({EventID::OnCheckLevelPass});
    level->RightOption();
    world->SetTimeScale(0.0f);  // a full-screen advertisement
    world->RunFor(5.0);
    EXPECT_FALSE(level->tick->activeSelf());
    EXPECT_EQ(rec.Count(EventID::OnCheckLevelPass), 0);
    world->SetTimeScale(1.0f);
    ASSERT_TRUE(RunUntil([&] { return level->tick->activeSelf(); }, 2.0));
    world->SetTimeScale(0.0f);
    world->RunFor(1.1);
    EXPECT_FALSE(level->tick->activeSelf());  // real time hides it all the same
    EXPECT_EQ(rec.Count(EventID::OnCheckLevelPass), 0);
    world->SetTimeScale(1.0f);
    EXPECT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) == 1; }, 2.0));
}

TEST_F(LevelTest, LevelWithoutResultAnimationsReportsThePassRightAfterTheTick) {
    MakeLevel();
    Activate();
    EventRecorder rec({EventID::OnCheckLevelPass});
    level->RightOption();
    EXPECT_FLOAT_EQ(level->duration2, 0.0f);
    EXPECT_FLOAT_EQ(level->duration3(), 0.0f);
    world->Step();  // a zero-second wait still yields to the next frame, as any wait does
    EXPECT_TRUE(level->tick->activeSelf());
    world->Step();
    EXPECT_EQ(rec.Count(EventID::OnCheckLevelPass), 1);
}

TEST_F(LevelTest, AnswerGateIgnoresInputWhilePausedAndWarnsWithoutTheCondition) {
    MakeLevel();
    Activate();
    EventRecorder rec({EventID::IngameWarning, EventID::OnWaitWin});
    level->hint->SetActive(true);

    level->SetPopup(true);
    EXPECT_FALSE(level->canPlay());
    level->RightOption();
    level->WrongOption();
    EXPECT_TRUE(rec.posts().empty());
    EXPECT_TRUE(level->hint->activeSelf());  // not even the hint is touched
    level->SetPopup(false);

    level->checkPassCondition = false;
    engine::LogCapture log;
    level->RightOption();
    EXPECT_TRUE(log.Contains("RIGHT False"));
    EXPECT_TRUE(level->isPlaying);
    EXPECT_FALSE(level->hint->activeSelf());
    level->WrongOption();
    ASSERT_EQ(rec.Names(), "IngameWarning IngameWarning");
    EXPECT_EQ(rec.posts()[0].payload, "true");
    EXPECT_EQ(rec.posts()[1].payload, "true");

    level->checkPassCondition = true;
    level->WrongOption();
    EXPECT_TRUE(level->isPlaying);
    EXPECT_EQ(rec.Count(EventID::OnWaitWin), 0);
}

TEST_F(LevelTest, ShowHintShowsTheMarkerAndPostsTheTextUnlessTheHintIsFalse) {
    MakeLevel();
    Activate();
    EventRecorder rec({EventID::HintTextContent});
    EventDispatcher::Instance()->PostEvent(EventID::ShowHint, false);
    EXPECT_TRUE(level->hint->activeSelf());
    EXPECT_EQ(rec.Count(EventID::HintTextContent), 0);
    level->hint->SetActive(false);
    EventDispatcher::Instance()->PostEvent(EventID::ShowHint);
    EXPECT_TRUE(level->hint->activeSelf());
    ASSERT_EQ(rec.Count(EventID::HintTextContent), 1);
    EXPECT_EQ(rec.posts()[0].payload, "0");

    root->SetActive(false);  // deactivated: no longer registered
    EventDispatcher::Instance()->PostEvent(EventID::ShowHint);
    EXPECT_EQ(rec.Count(EventID::HintTextContent), 1);
}

struct HintTextCase {
    int targetIndex;
    std::size_t targetCount;
    int request, shown;
};

class HintTextIndexTest : public ::testing::TestWithParam<HintTextCase> {};

TEST_P(HintTextIndexTest, OneTextPerTargetOrDeeperWithEachRequest) {
    const HintTextCase c = GetParam();
    EXPECT_EQ(HintTextIndex(c.targetIndex, c.targetCount, c.request), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, HintTextIndexTest,
                         ::testing::Values(
                             // No targets (tap and option levels) or one: each request goes deeper.
                             HintTextCase{0, 0, 0, 0}, HintTextCase{0, 0, 1, 1},
                             HintTextCase{0, 1, 0, 0}, HintTextCase{0, 1, 2, 2},
                             // Several targets: the text of the target the hint points at.
                             HintTextCase{0, 2, 0, 0}, HintTextCase{1, 2, 0, 1},
                             HintTextCase{1, 4, 5, 1}, HintTextCase{3, 4, 1, 3}));

struct TutorialCase {
    const char* name;
    int level;             // current stage's level number
    bool nextUnlocked;     // the stage after it is unlocked already (passed before)
    double tutorialAfter;  // seconds until ShowTutorial; < 0: never
    double suggestAfter;   // seconds until SuggestTouchHint; < 0: never
};

// Printed by name, so the test list shows no memory contents.
void PrintTo(const TutorialCase& c, std::ostream* os) {
    *os << c.name;
}

class TutorialTest : public LevelTest, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(TutorialTest, ArmsTheRightTimerInRealTime) {
    const TutorialCase& c = GetParam();
    MakeCatalogue(10, c.level - 1);
    if (c.nextUnlocked)
        DataManager::stagesAsset()->list[static_cast<size_t>(c.level)].isUnlocked = true;
    MakeLevel();
    EventRecorder rec({EventID::ShowTutorial, EventID::SuggestTouchHint, EventID::LevelContent});
    root->SetActive(true);
    EXPECT_EQ(level->index, c.level - 1);
    EXPECT_EQ(rec.Names(), "LevelContent");
    const double t0 = world->unscaledTime();
    world->SetTimeScale(0.0f);  // the timers run on while the game's time stands still
    world->RunFor(16.0);
    const Posted* tut = rec.First(EventID::ShowTutorial);
    const Posted* sug = rec.First(EventID::SuggestTouchHint);
    if (c.tutorialAfter < 0) {
        EXPECT_EQ(tut, nullptr);
    } else {
        ASSERT_NE(tut, nullptr);
        EXPECT_NEAR(tut->realTime - t0, c.tutorialAfter, 1.0 / 30);
        EXPECT_EQ(tut->points, 4u);
    }
    if (c.suggestAfter < 0) {
        EXPECT_EQ(sug, nullptr);
    } else {
        ASSERT_NE(sug, nullptr);
        EXPECT_NEAR(sug->realTime - t0, c.suggestAfter, 1.0 / 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TutorialTest,
                         ::testing::Values(TutorialCase{"FirstLevel", 1, false, 0.5, -1},
                                           TutorialCase{"ThirdLevel", 3, false, 10.0, -1},
                                           TutorialCase{"LaterLevelSuggests", 6, false, -1, 15.0},
                                           TutorialCase{"PassedBefore", 2, true, -1, -1}),
                         CaseName<TutorialCase>);

TEST_F(LevelTest, TutorialPathGoesFromTheHintUpLeftAndBackThenEnds) {
    MakeLevel();
    std::vector<engine::Vector2> path = level->NormalTutorialPath();
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path[0], (engine::Vector2{1.0f, 2.0f}));
    EXPECT_NEAR(path[1].x, 0.9f, 1e-5f);
    EXPECT_NEAR(path[1].y, 2.2f, 1e-5f);
    EXPECT_EQ(path[2], path[0]);
    EXPECT_EQ(path[3], (engine::Vector2{0.0f, 0.0f}));
}

TEST_F(LevelTest, PassBeforeFifteenSecondsCancelsTheSuggestion) {
    MakeLevel();
    Activate();
    EventRecorder rec({EventID::SuggestTouchHint, EventID::OnCheckLevelPass});
    level->RightOption();
    world->RunFor(16.0);
    EXPECT_EQ(rec.Names(), "OnCheckLevelPass");
}

TEST_F(LevelTest, LevelDestroyedBeforeItsTimerFiresPostsNothing) {
    MakeLevel();
    Activate();
    EventRecorder rec({EventID::SuggestTouchHint});
    engine::Destroy(root);
    world->RunFor(16.0);
    EXPECT_EQ(rec.Count(EventID::SuggestTouchHint), 0);
}

struct HintTargetsCase {
    const char* name;
    std::vector<std::pair<bool, bool>> targets;  // (isHintChosen, isFinish)
    bool postsHintRemain;
};

// Printed by name, so the test list shows no memory contents.
void PrintTo(const HintTargetsCase& c, std::ostream* os) {
    *os << c.name;
}

class HintRemainTest : public LevelTest, public ::testing::WithParamInterface<HintTargetsCase> {};

TEST_P(HintRemainTest, PostsOnlyWhenNoTargetHoldsTheHintAndSomeAreLeft) {
    MakeLevel();
    for (auto [chosen, finished] : GetParam().targets) {
        MainItem item;
        item.isHintChosen = chosen;
        item.isFinish = finished;
        level->listTarget.push_back(item);
    }
    Activate();
    EventRecorder rec({EventID::HintRemain});
    level->CheckHintChosenAndFinish();
    EXPECT_EQ(rec.Count(EventID::HintRemain), GetParam().postsHintRemain ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HintRemainTest,
    ::testing::Values(HintTargetsCase{"NoTargets", {}, false},
                      HintTargetsCase{"OneLeftNoHint", {{false, true}, {false, false}}, true},
                      HintTargetsCase{"HintChosen", {{true, false}, {false, false}}, false},
                      HintTargetsCase{"AllFinished", {{false, true}, {false, true}}, false}),
    CaseName<HintTargetsCase>);

TEST_F(LevelTest, CollectItemShowsTheSlotPictureAndRejectsUnknownSlots) {
    MakeLevel();
    auto* tray = engine::GameObject::Create("Tray", root->transform());
    level->collectionGroup = tray->transform();
    for (int i = 0; i < 2; ++i) {
        auto* slot = engine::GameObject::Create("Slot", tray->transform());
        engine::GameObject::Create("Picture", slot->transform())->SetActive(false);
    }
    Activate();
    level->CollectItem(1);
    EXPECT_FALSE(tray->transform()->GetChild(0)->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(tray->transform()->GetChild(1)->GetChild(0)->gameObject()->activeSelf());
    engine::LogCapture log;
    level->CollectItem(5);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CollectItem(5)"));
}

// The clips a level plays, as the sound manager saw them.
TEST_F(LevelTest, AnswersCollectionsAndTheWinPlayTheirClips) {
    auto* sounds = engine::GameObject::Create("SoundManager");
    sounds->SetActive(false);
    sounds->AddComponent<SoundManager>()->soundIntro = "";
    sounds->SetActive(true);
    MakeLevel();
    Activate();
    EventRecorder rec({EventID::OnCheckLevelPass});
    engine::LogCapture log;
    level->WrongOption();
    level->checkPassCondition = false;  // before the level's condition holds: silent
    level->WrongOption();
    level->checkPassCondition = true;
    level->CollectItem(0);  // the sound comes first, even without a tray
    EXPECT_EQ(SoundManager::playedClips(), (std::vector<std::string>{"Answer_Wrong", "Collect"}));
    level->RightOption();
    EXPECT_EQ(SoundManager::playedClips().back(), "Answer_Right");
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) == 1; }, 5.0));
    EXPECT_EQ(SoundManager::playedClips(),
              (std::vector<std::string>{"Answer_Wrong", "Collect", "Answer_Right", "Victory"}));
    EXPECT_FALSE(log.Contains("There is no sound file"));
}

// What depends on the kind of level: the tutorial and suggestion timers and the hint text belong
// to tap levels; the result phase is measured from the "2" animations only for the kinds whose
// result is a plain animation.
struct KindCase {
    const char* name;
    LevelType type;
    bool multipleChoice;
    bool tapLevel;        // tutorial hand
    bool baseHintText;    // the base posts the hint text (kinds without targets)
    bool measuresResult;  // duration2 recomputed from the "2" animations
};

// Printed by name, so the test names stay the same from run to run.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelKindTest : public LevelTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(LevelKindTest, TutorialHintTextAndResultTimingFollowTheKind) {
    const KindCase& c = GetParam();
    MakeCatalogue(10, 0);  // level 1 on a fresh save: a tutorial level
    MakeLevel();
    level->levelType = c.type;
    level->multipleChoice = c.multipleChoice;
    AddResult("Result", 1.25f, 1.0f);
    EventRecorder rec({EventID::ShowTutorial, EventID::HintTextContent});
    Activate();
    world->RunFor(1.0);
    EXPECT_EQ(rec.Count(EventID::ShowTutorial), c.tapLevel ? 1 : 0);
    EventDispatcher::Instance()->PostEvent(EventID::ShowHint);
    EXPECT_TRUE(level->hint->activeSelf());
    EXPECT_EQ(rec.Count(EventID::HintTextContent), c.baseHintText ? 1 : 0);

    level->duration2 = 4.0f;  // what a kind that does not measure keeps from its own play
    level->RightOption();
    EXPECT_FLOAT_EQ(level->duration2, c.measuresResult ? 1.25f : 4.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelKindTest,
    ::testing::Values(KindCase{"Normal", LevelType::NORMAL, false, true, true, true},
                      KindCase{"Drag", LevelType::DRAG, false, false, false, false},
                      KindCase{"Erase", LevelType::ERASE, false, false, false, true},
                      KindCase{"Find", LevelType::FIND, false, false, false, false},
                      KindCase{"FindMultipleChoice", LevelType::FIND, true, false, false, true},
                      KindCase{"Magnifier", LevelType::MAGNIFIER, false, false, false, true},
                      KindCase{"Option", LevelType::OPTION, false, false, true, false}),
    [](const ::testing::TestParamInfo<KindCase>& each) { return std::string(each.param.name); });

}  // namespace
