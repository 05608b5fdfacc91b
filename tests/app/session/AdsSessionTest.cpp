// Advertisements in the assembled game with the default settings: they become ready, they pay
// for hints and the daily reward, and they stand above everything while they are up.
#include "PlayerSession.h"

#include "game/services/AdsManager.h"
#include "game/services/MaxHelper.h"

namespace session_testing {
namespace {

using AdsSession = PlayerSessionTest;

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

}  // namespace
}  // namespace session_testing
