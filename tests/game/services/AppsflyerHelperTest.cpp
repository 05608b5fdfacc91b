// Attribution counters from the preferences store, and the events in attribution.jsonl.
#include "game/services/AppsflyerHelper.h"

#include "ServicesFixture.h"
#include "engine/storage/Prefs.h"

namespace {

class AppsflyerHelperTest : public services_testing::ServicesFixture {};

TEST_F(AppsflyerHelperTest, StoredCountGrowsIsStoredAndTravelsWithTheEvent) {
    engine::Prefs::SetInt("af_inter_ads", 4);
    Add<AppsflyerHelper>("AppsflyerHelper");  // loads the counters at creation
    AppsflyerHelper::Log(AppsflyerHelper::eventId::af_inter_ads);
    EXPECT_EQ(engine::Prefs::GetInt("af_inter_ads"), 5);
    auto sent = services_testing::Events("af_inter_ads", "attribution.jsonl");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["values"].dump(), R"({"af_inter_ads":"5"})");
}

TEST_F(AppsflyerHelperTest, CountsSurviveARestart) {
    Add<AppsflyerHelper>("AppsflyerHelper");
    AppsflyerHelper::Log(AppsflyerHelper::eventId::af_reward_video);
    AppsflyerHelper::Log(AppsflyerHelper::eventId::af_reward_video);
    TearDown();
    engine::DataFolder::SetOverride(data.path());
    engine::Prefs::ResetForTests();
    world.emplace();
    Add<AppsflyerHelper>("AppsflyerHelper");
    AppsflyerHelper::Log(AppsflyerHelper::eventId::af_reward_video);
    auto sent = services_testing::Events("af_reward_video", "attribution.jsonl");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2]["values"]["af_reward_video"], "3");
}

TEST_F(AppsflyerHelperTest, WithoutTheComponentNothingIsSent) {
    AppsflyerHelper::Log(AppsflyerHelper::eventId::pass_level_15);
    EXPECT_EQ(AppsflyerHelper::SetEvent(AppsflyerHelper::eventId::pass_level_15, true), 0);
    EXPECT_FALSE(std::filesystem::exists(data / "attribution.jsonl"));
}

}  // namespace
