// The player record's removed-ads setter and its banner recompute.
#include "game/data/GameData.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace {
int g_bannerUpdates = 0;
void CountBannerUpdate() {
    ++g_bannerUpdates;
}
}  // namespace

TEST(GameDataTest, RemovedAdsRecomputesTheBannerOnlyOnAChange) {
    engine::World world;  // restores the banner hook when torn down
    g_bannerUpdates = 0;
    UserData::bannerAreaUpdate = &CountBannerUpdate;
    UserData user;
    user.SetIsRemovedAds(false);  // the value it already has
    EXPECT_EQ(g_bannerUpdates, 0);
    user.SetIsRemovedAds(true);
    EXPECT_TRUE(user.isRemovedAds());
    EXPECT_EQ(g_bannerUpdates, 1);
    user.SetIsRemovedAds(true);
    EXPECT_EQ(g_bannerUpdates, 1);
    user.SetIsRemovedAds(false);
    EXPECT_FALSE(user.isRemovedAds());
    EXPECT_EQ(g_bannerUpdates, 2);
}
