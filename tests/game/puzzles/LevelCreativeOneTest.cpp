// Option levels on a small fixture template, played through the pointer input: the first
// choice loses and later ones win, or a named answer wins and wrong ones lose, the neighbour option
// on the second skeleton with its wrapping, the result scene and its reset, both presentations and
// the default choice.
#include "game/puzzles/LevelCreativeOne.h"

#include <gtest/gtest.h>

#include "../levelflow/LevelFlowFixture.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/levelflow/LevelBus.h"

using levelflow_testing::EventRecorder;

namespace {

// A skeleton with the given animations and lengths.
std::shared_ptr<const engine::SkeletonData> Skeleton(
    std::vector<std::pair<std::string, float>> anims) {
    std::string list;
    for (const auto& [name, len] : anims) {
        if (!list.empty()) list += ",";
        list += "\"" + name + "\": {\"length\": " + std::to_string(len) + "}";
    }
    return engine::SkeletonData::Parse(
        R"({"bones": [{"name": "root"}], "parts": [], "animations": {)" + list + "}}", "test");
}

// Three options in a row at x = -2, 0, 2; a losing scene of a shown step (after 0.2 s) and a
// step that plays only in the reset; a winning scene of one step.
std::string Fixture(int type, int winningOption) {
    std::string options;
    for (int i = 1; i <= 3; ++i) {
        if (i > 1) options += ",";
        options += R"({"name": "Option)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                   std::to_string(2 * i - 4) + R"(, -3]}, "components": [
          {"type": "BoxCollider2D", "size": [1, 1]},
          {"type": "Button2D", "action": {"calls": [{"target": "Option", "component":
           "LevelCreativeOne", "method": "ChoseOption", "argument": ")" +
                   std::to_string(i) + R"("}]}}]})";
    }
    return R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Option", "components": [{"type": "LevelCreativeOne", "optionType": )" +
           std::to_string(type) + R"(, "optionCount": 3, "winningOption": )" +
           std::to_string(winningOption) + R"(,
      "optionAnimMain": "Option/Main", "optionAnimSub": "Option/Sub", "tick": "Option/Tick",
      "hint": "Option/Hint", "timeAppearPopupWin": 0.5,
      "optionAnimLose": [{"anim": "Option/Crying", "animName": "cry", "isShow": true, "delay": 0.2},
                         {"anim": "Option/Waiting", "animName": "cry", "isShow": false, "delay": 0}],
      "optionAnimWin": [{"anim": "Option/Dancing", "animName": "dance", "isShow": true, "delay": 0}]}],
   "children": [)" +
           options + R"(,
    {"name": "Main", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Sub", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Crying", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Waiting", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Dancing", "components": [{"type": "SkeletonAnimation"}]},
    {"name": "Tick", "active": false},
    {"name": "Hint", "active": false}]}]})";
}

class LevelCreativeOneTest : public levelflow_testing::WorldFixture {
  protected:
    void Load(int type, int winningOption = 0) {
        engine::LoadedScene scene =
            engine::LoadSceneFromString(Fixture(type, winningOption), "option.json");
        ASSERT_TRUE(scene.ok()) << scene.error;
        level = Root("Option")->GetComponent<LevelCreativeOne>();
        main = Anim("Main");
        sub = Anim("Sub");
        main->skeleton().SetData(Skeleton({{"1", 1.0f}, {"2", 1.2f}, {"3", 0.8f}, {"idle", 1}}));
        sub->skeleton().SetData(Skeleton({{"1", 0.4f}, {"2", 0.4f}, {"3", 0.6f}}));
        for (const char* name : {"Crying", "Waiting", "Dancing"})
            Anim(name)->skeleton().SetData(Skeleton({{"cry", 0.7f}, {"dance", 0.9f}, {"idle", 1}}));
        // Created active so that their data sets stay; the scenes start hidden.
        Object("Crying")->SetActive(false);
        Object("Dancing")->SetActive(false);
        world->Step();  // first frame
    }
    engine::SkeletonAnimation* Anim(const char* name) {
        return Object(name)->GetComponent<engine::SkeletonAnimation>();
    }
    engine::GameObject* Object(const char* name) {
        return Root("Option")->transform()->Find(name)->gameObject();
    }
    static std::string Playing(engine::SkeletonAnimation* a) {
        const engine::TrackEntry* e = a->skeleton().current();
        return e ? e->animationName : "";
    }
    void Choose(int option) { TapWorld({2.0f * option - 4, -3}); }

    LevelCreativeOne* level = nullptr;
    engine::SkeletonAnimation *main = nullptr, *sub = nullptr;
};

TEST_F(LevelCreativeOneTest, FirstChoiceLosesAndResetsThenTheNextChoiceWins) {
    Load(1);
    EventRecorder rec({EventID::OnCheckLevelPass});
    Object("Hint")->SetActive(true);
    const double t0 = world->time();
    Choose(2);
    EXPECT_TRUE(level->isDisplay);
    EXPECT_EQ(Playing(main), "2");
    EXPECT_FALSE(main->skeleton().current()->loop);
    EXPECT_EQ(Playing(sub), "1");  // the neighbour below on a loss
    EXPECT_FALSE(Object("Hint")->activeSelf());
    Choose(3);  // ignored while the choice plays out
    EXPECT_EQ(level->step, 1);

    // The losing step shows when the sequence reaches it (after the 1.2 s of "2") and starts
    // its animation after its delay.
    ASSERT_TRUE(RunUntil([&] { return Object("Crying")->activeSelf(); }, 3.0));
    EXPECT_NEAR(world->time() - t0, 1.2, 1.0 / 20);
    ASSERT_TRUE(RunUntil([&] { return Playing(Anim("Crying")) == "cry"; }, 3.0));
    EXPECT_NEAR(world->time() - t0, 1.4, 1.0 / 20);
    EXPECT_FALSE(Object("Waiting")->activeSelf());  // presentation 1: only playing steps show
    EXPECT_TRUE(Anim("Crying")->skeleton().current()->loop);

    // After the step's 0.7 s: the reset shows what did not play, with "idle", and hides the rest.
    ASSERT_TRUE(RunUntil([&] { return !level->isDisplay; }, 3.0));
    EXPECT_NEAR(world->time() - t0, 2.1, 1.0 / 20);
    EXPECT_FALSE(Object("Crying")->activeSelf());
    EXPECT_TRUE(Object("Waiting")->activeSelf());
    EXPECT_EQ(Playing(Anim("Waiting")), "idle");
    // The character is back in its resting loop instead of the pick's last frame; the second
    // skeleton has no resting loop and keeps its pose.
    EXPECT_EQ(Playing(main), "idle");
    EXPECT_TRUE(main->skeleton().current()->loop);
    EXPECT_EQ(Playing(sub), "1");
    EXPECT_EQ(rec.Count(EventID::OnCheckLevelPass), 0);
    EXPECT_TRUE(level->isPlaying);

    const double t1 = world->time();
    Choose(2);
    EXPECT_EQ(Playing(main), "2");
    EXPECT_EQ(Playing(sub), "3");  // the neighbour above on a win
    ASSERT_TRUE(RunUntil([&] { return Object("Tick")->activeSelf(); }, 3.0));
    EXPECT_TRUE(Object("Dancing")->activeSelf());
    EXPECT_EQ(Playing(Anim("Dancing")), "dance");
    EXPECT_NEAR(world->time() - t1, 1.2, 1.0 / 20);
    // Then the step's 0.9 s plus timeAppearPopupWin, and the pass.
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) > 0; }, 5.0));
    EXPECT_NEAR(world->time() - t1, 1.2 + 0.9 + 0.5, 1.0 / 20);
    EXPECT_FALSE(level->isDisplay);
}

TEST_F(LevelCreativeOneTest, ANamedAnswerWinsOnTheFirstPickAndAWrongOneLosesEveryTime) {
    Load(1, 3);
    EventRecorder rec({EventID::OnCheckLevelPass});
    for (int wrong : {1, 2, 1}) {
        Choose(wrong);
        ASSERT_TRUE(RunUntil([&] { return !level->isDisplay; }, 5.0));
        EXPECT_EQ(rec.Count(EventID::OnCheckLevelPass), 0) << "option " << wrong;
        EXPECT_FALSE(Object("Dancing")->activeSelf());
    }
    Choose(3);
    EXPECT_EQ(Playing(sub), "1");  // the neighbour above, wrapped, as on any win
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) > 0; }, 5.0));
    EXPECT_TRUE(Object("Dancing")->activeSelf());
}

TEST_F(LevelCreativeOneTest, ANamedAnswerNeedsNoFailedTryFirst) {
    Load(1, 2);
    EventRecorder rec({EventID::OnCheckLevelPass});
    Choose(2);
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) > 0; }, 5.0));
    EXPECT_EQ(level->step, 1);
    EXPECT_FALSE(Object("Crying")->activeSelf());
}

TEST_F(LevelCreativeOneTest, AHintShowsTheMarkerAndTheLevelsTextsOneAfterTheOther) {
    Load(1, 3);
    EventRecorder rec({EventID::HintTextContent});
    LevelBus::Post(EventID::ShowHint);
    EXPECT_TRUE(Object("Hint")->activeSelf());
    LevelBus::Post(EventID::ShowHint);
    ASSERT_EQ(rec.Count(EventID::HintTextContent), 2);
    EXPECT_EQ(rec.posts()[0].payload, "0");
    EXPECT_EQ(rec.posts()[1].payload, "1");
}

struct WrapCase {
    int first, subOnLoss, second, subOnWin;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << "first " << c.first << " then " << c.second;
}

class NeighbourWrapTest : public LevelCreativeOneTest,
                          public ::testing::WithParamInterface<WrapCase> {};

TEST_P(NeighbourWrapTest, TheSecondSkeletonPlaysTheWrappedNeighbour) {
    Load(1);
    const WrapCase c = GetParam();
    Choose(c.first);
    EXPECT_EQ(Playing(sub), std::to_string(c.subOnLoss));
    ASSERT_TRUE(RunUntil([&] { return !level->isDisplay; }, 5.0));
    Choose(c.second);
    EXPECT_EQ(Playing(main), std::to_string(c.second));
    EXPECT_EQ(Playing(sub), std::to_string(c.subOnWin));
}

INSTANTIATE_TEST_SUITE_P(Table, NeighbourWrapTest,
                         ::testing::Values(WrapCase{1, 3, 3, 1}, WrapCase{3, 2, 1, 2},
                                           WrapCase{2, 1, 2, 3}));

TEST_F(LevelCreativeOneTest, PresentationTwoRunsTheCharacterAtDoubleSpeedAndSkipsTheSubOnLoss) {
    Load(2);
    EXPECT_EQ(Playing(main), "idle");
    EXPECT_FLOAT_EQ(main->skeleton().current()->timeScale, 2.0f);
    const double t0 = world->time();
    Choose(2);
    EXPECT_FLOAT_EQ(main->skeleton().current()->timeScale, 2.0f);
    EXPECT_EQ(Playing(sub), "");  // the second skeleton plays only on wins
    // Half of "2" (0.6 s), then the step's delay before it shows at all.
    world->RunFor(0.7);
    EXPECT_FALSE(Object("Crying")->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return Object("Crying")->activeSelf(); }, 3.0));
    EXPECT_NEAR(world->time() - t0, 0.8, 1.0 / 20);
    ASSERT_TRUE(RunUntil([&] { return !level->isDisplay; }, 3.0));
    // The reset: steps with a delay hide, the others show "idle" at the level's speed.
    EXPECT_FALSE(Object("Crying")->activeSelf());
    EXPECT_TRUE(Object("Waiting")->activeSelf());
    EXPECT_EQ(Playing(Anim("Waiting")), "idle");
    EXPECT_FLOAT_EQ(Anim("Waiting")->skeleton().current()->timeScale, 2.0f);
    EXPECT_EQ(Playing(main), "idle");
    EXPECT_FLOAT_EQ(main->skeleton().current()->timeScale, 2.0f);
    Choose(1);
    EXPECT_EQ(Playing(sub), "2");
}

TEST_F(LevelCreativeOneTest, DefaultChoiceLosesWithTwoOrThreeThenWinsWithOne) {
    Load(1);
    level->ChoseOptionDefault();
    const std::string first = Playing(main);
    EXPECT_TRUE(first == "2" || first == "3") << first;
    ASSERT_TRUE(RunUntil([&] { return !level->isDisplay; }, 5.0));
    EventRecorder rec({EventID::OnCheckLevelPass});
    level->ChoseOptionDefault();
    EXPECT_EQ(Playing(main), "1");
    ASSERT_TRUE(RunUntil([&] { return rec.Count(EventID::OnCheckLevelPass) > 0; }, 5.0));
}

TEST_F(LevelCreativeOneTest, ChoicesWhilePausedAreIgnoredAndMissingAnimationsCostNothing) {
    Load(1);
    level->SetPopup(true);
    Choose(1);
    EXPECT_EQ(level->step, 0);
    EXPECT_FALSE(level->isDisplay);
    level->SetPopup(false);

    engine::LogCapture log;
    level->optionCount = 5;  // option 5 has no animation on either skeleton
    level->ChoseOption(5);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "animation \"5\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "animation \"4\""));       // 5 - 1 on the sub
    ASSERT_TRUE(RunUntil([&] { return Object("Crying")->activeSelf(); }, 0.2));  // no wait
}

}  // namespace
