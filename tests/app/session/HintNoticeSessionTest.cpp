// A bulb press that cannot be paid tells the player why, through the toast, in their language.
#include "PlayerSession.h"

#include "engine/localization/Localization.h"
#include "game/ui/UIToast.h"

namespace session_testing {
namespace {

constexpr const char* kBulb = "UI/Ingame/Top/Hint";
constexpr const char* kToast = "UI/Toast/Holder/Strip";
constexpr const char* kToastText = "UI/Toast/Holder/Strip/Message";

struct Case {
    const char* name;
    std::vector<std::string> flags;
    bool onTutorialLevel;      // press on the first level, while its hand demonstrates the answer
    const char* key;           // the notice's text key
    const char* opening = "";  // how the shown text begins (the language's own words)
};

class HintNotice : public ::testing::TestWithParam<Case> {
  protected:
    engine::testing::TempFolder data;
};

TEST_P(HintNotice, BulbThatCannotPayShowsANotice) {
    const Case& c = GetParam();
    PlayerSession game(data.path(), c.flags);
    ASSERT_TRUE(game.ReachFirstLevel());
    if (!c.onTutorialLevel) {
        // Level 2's hand waits 10 s: right after the first win the bulb is the player's own.
        ASSERT_TRUE(game.PlaySolution("Level_1"));
        ASSERT_TRUE(game.NextLevel());
        ASSERT_TRUE(game.WaitUntil([&] { return game.Active(kBulb); }, 3.0));
        game.Advance(1.0);
    } else {
        ASSERT_TRUE(game.WaitUntil([&] { return game.Active("UI/Ingame/Hand"); }, 3.0));
    }
    ASSERT_FALSE(game.Active(kToast));
    ASSERT_TRUE(game.Tap(kBulb));
    ASSERT_TRUE(game.WaitShown(kToast, 1.0));
    EXPECT_FALSE(game.Active("AdOverlay"));
    const std::string text = engine::Localization::Translate(c.key);
    EXPECT_NE(text, c.key);
    EXPECT_EQ(game.TextOf(kToastText), UIToast::SplitLines(text, 36));
    EXPECT_EQ(text.rfind(c.opening, 0), 0u) << text;
    // It goes again by itself.
    EXPECT_TRUE(game.WaitUntil([&] { return !game.Active(kToast); }, 5.0));
}

INSTANTIATE_TEST_SUITE_P(
    Session, HintNotice,
    ::testing::Values(
        Case{"NoAdReady", {"--ads", "fill=0"}, false, "Toast_HintNoAd"},
        Case{"Offline", {"--offline"}, false, "Toast_HintOffline"},
        Case{"TutorialHand", {}, true, "Toast_HintTutorial"},
        Case{"NoAdReadyInGerman", {"--ads", "fill=0", "--lang", "de"}, false, "Toast_HintNoAd"}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace session_testing
