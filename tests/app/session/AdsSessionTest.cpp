// Advertisements in the assembled game with the default settings: they become ready, they pay
// for hints and the daily reward, and they stand above everything while they are up.
#include <cmath>

#include "PlayerSession.h"

#include "engine/core/World.h"
#include "game/services/AdsManager.h"
#include "game/services/MaxHelper.h"

namespace session_testing {
namespace {

using AdsSession = PlayerSessionTest;

bool IsAdColour(engine::Color c) {
    // The ad's dark backdrop, its blue body, or its white lettering over the backdrop (a neutral
    // grey at the letters' smoothed edges); the HUD underneath is warm cream and brown.
    const bool neutralGrey = std::abs(c.r - c.g) < 0.03f && c.b - c.r > -0.01f && c.b - c.r < 0.04f;
    return (c.r < 0.1f && c.g < 0.1f && c.b < 0.15f) || (c.r < 0.3f && c.b > 0.75f) || neutralGrey;
}

TEST_F(AdsSession, RewardedVideoAndInterstitialBecomeReadySoonAfterStart) {
    // The mediation starts 2 s after the first frame and loads within a few seconds more; the
    // first level shows before that, so the bulb works within seconds of it.
    ASSERT_TRUE(game->WaitUntil([] { return MaxHelper::RewardIsReady; }, 12.0))
        << "no rewarded video became ready";
    EXPECT_TRUE(game->WaitUntil([] { return MaxHelper::InterIsReady; }, 2.0));
    EXPECT_TRUE(AdsManager::VideoRewaredIsReady());
    EXPECT_TRUE(AdsManager::InterstitialIsReady());
    // The claim buttons of the daily reward wait for a ready ad: a new player sees them.
    EXPECT_TRUE(game->WaitUntil([&] { return game->Active("UI/Daily/Card/Claim"); }, 3.0));
}

TEST_F(AdsSession, ReadinessQueriesLogALoadOnlyWhenOneIsRequested) {
    // An idle first start: the daily reward and the HUD ask for readiness every second.
    game->Advance(60);
    ASSERT_TRUE(MaxHelper::RewardIsReady);
    EXPECT_LE(game->LogCount("VideoReward Load"), 2);
    EXPECT_LE(game->LogCount("Interstitial Load"), 2);
}

TEST_F(AdsSession, BulbOnATapLevelShowsARewardedVideoAboveEverythingAndThenTheHintText) {
    ASSERT_TRUE(game->ReachFirstLevel());
    // Level 2 (a tap level) before its tutorial hand: the bulb is the player's own.
    ASSERT_TRUE(game->PlaySolution("Level_1"));
    ASSERT_TRUE(game->NextLevel());
    ASSERT_TRUE(game->WaitUntil([] { return MaxHelper::RewardIsReady; }, 10.0));
    game->Advance(1.0);
    ASSERT_TRUE(game->Tap("UI/Ingame/Top/Hint"));
    ASSERT_TRUE(game->WaitUntil([&] { return game->Active("AdOverlay"); }, 1.0));
    game->Frames(2);
    // The ad covers the HUD, the title, the question and the banner, and takes their presses.
    for (const char* covered : {"UI/Ingame/Top/Hint", "UI/Ingame/Top/Setting",
                                "UI/Ingame/Top/Title", "UI/Ingame/Question"}) {
        SCOPED_TRACE(covered);
        const engine::Vector2 p = *game->ScreenPoint(covered);
        EXPECT_EQ(game->UiAt(p).rfind("AdOverlay", 0), 0u) << game->UiAt(p);
        const engine::Color seen = game->PixelAt(p);
        EXPECT_TRUE(IsAdColour(seen)) << seen.r << " " << seen.g << " " << seen.b;
    }
    // The video plays to its end; the close button then takes the finger.
    ASSERT_TRUE(game->WaitUntil([&] { return game->Active("AdOverlay/Close"); }, 8.0));
    EXPECT_TRUE(game->Tap("AdOverlay/Close"));
    ASSERT_TRUE(game->WaitUntil([&] { return !game->Active("AdOverlay"); }, 2.0));
    // The hint card that the reward opened is in front now and answers the finger.
    ASSERT_TRUE(game->WaitShown("UI/HintPopup/Card/Close", 3.0));
    EXPECT_FALSE(game->TextOf("UI/HintPopup/Card/Text").empty());
    EXPECT_TRUE(game->Tap("UI/HintPopup/Card/Close"));
    EXPECT_TRUE(game->WaitUntil([&] { return !game->Active("UI/HintPopup/Card"); }, 3.0));
}

TEST_F(AdsSession, WinInterstitialFromTheFourthLevelOnStandsAboveTheVictoryPopupAndClosesCleanly) {
    ASSERT_TRUE(game->ReachFirstLevel());
    for (const char* stage : {"Level_1", "Level_2"}) {
        ASSERT_TRUE(game->PlaySolution(stage));
        ASSERT_TRUE(game->NextLevel());
        // The level rule: no interstitial after the first levels.
        EXPECT_EQ(game->LogCount("Interstitial Show"), 0) << stage;
    }
    // Winning level 3 makes level 4 current: the first automatic interstitial of the run
    // passes the time rule and comes 1.2 s after the win, over the victory popup.
    ASSERT_TRUE(game->PlaySolution("Level_3"));
    ASSERT_TRUE(game->WaitShown("UI/Victory/Card/Next", 10.0));
    ASSERT_TRUE(game->WaitUntil([&] { return game->Active("AdOverlay"); }, 2.0));
    game->Frames(2);
    const engine::Vector2 next = *game->ScreenPoint("UI/Victory/Card/Next");
    EXPECT_EQ(game->UiAt(next).rfind("AdOverlay", 0), 0u) << game->UiAt(next);
    EXPECT_TRUE(IsAdColour(game->PixelAt(next)));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(game->WaitUntil([&] { return game->Active("AdOverlay/Close"); }, 8.0));
    ASSERT_TRUE(game->Tap("AdOverlay/Close"));
    ASSERT_TRUE(game->WaitUntil([&] { return !game->Active("AdOverlay"); }, 2.0));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(game->LogHas("Interstitial Success level_3 4"));
    // The victory popup is in front again and its button works.
    ASSERT_TRUE(game->Tap("UI/Victory/Card/Next"));
    EXPECT_TRUE(game->WaitUntil([&] { return !game->Active("UI/Victory/Card"); }, 3.0));
    EXPECT_TRUE(game->LogHas("INIT Level_4"));
}

TEST_F(AdsSession, WinInterstitialsKeepTheirIntervalOnTheGamesOwnClock) {
    ASSERT_TRUE(game->ReachFirstLevel());
    // Winning level 3 brings the run's first automatic interstitial, closed by the player.
    for (const char* stage : {"Level_1", "Level_2", "Level_3"}) {
        ASSERT_TRUE(game->PlaySolution(stage));
        ASSERT_TRUE(game->NextLevel());
    }
    ASSERT_EQ(game->LogCount("Interstitial Show"), 1);
    // Level 4 is won within the 20 s that follow: no interstitial.
    ASSERT_TRUE(game->PlaySolution("Level_4"));
    ASSERT_TRUE(game->NextLevel());
    EXPECT_EQ(game->LogCount("Interstitial Show"), 1);
    EXPECT_TRUE(game->LogHas("Not time to show Ads!"));
    // 20 s of play later (on the simulated clock, however fast it runs) the next win shows one.
    game->Advance(21);
    ASSERT_TRUE(game->PlaySolution("Level_5"));
    ASSERT_TRUE(game->NextLevel());
    EXPECT_EQ(game->LogCount("Interstitial Show"), 2);
    EXPECT_TRUE(game->LogHas("Interstitial Success level_5 6"));
}

}  // namespace
}  // namespace session_testing
