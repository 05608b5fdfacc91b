// Analytics and remote configuration as the output files show them: the remote keys and their
// rules, parameters left out for NONE, events before the SDK is ready, and the level events of
// the game core (first pass only, the hint flag, level 15 once, sessions on focus changes).
#include "game/services/FirebaseManager.h"

#include "ServicesFixture.h"
#include "game/levelflow/GameCoreManager.h"
#include "game/levelflow/Level.h"
#include "engine/core/Log.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/RemoteConfig.h"
#include "game/services/AppsflyerHelper.h"

using services_testing::Events;
using services_testing::ReadLines;

namespace {

class FirebaseManagerTest : public services_testing::ServicesFixture {
  protected:
    void WriteRemote(const std::string& json) {
        engine::testing::WriteText(data / "remote_config.json", json);
    }
    // Scene-data values that differ from every remote default, so a default that is applied
    // shows.
    void StartWith(GameConfig scene) {
        AddDataManager();
        *DataManager::gameConfig() = scene;
        firebase = Add<FirebaseManager>("FirebaseManager");
        // The data manager loads and starts analytics; the dependency check, the fetch and its
        // completion each answer in a later frame.
        Frames(10);
    }
    static GameConfig SceneValues() {
        GameConfig c;
        c.timePlayToShowAds = 99;
        c.levelPlayToShowAds = 9;
        c.isShowRate = true;
        c.isShowAOA = false;
        return c;
    }
    FirebaseManager* firebase = nullptr;
};

TEST_F(FirebaseManagerTest, RemoteValuesFollowTheirRules) {
    struct Case {
        const char* doc;
        int time, level;
        bool rate, aoa;
    };
    // Scene values: time 99, level 9, rate true, aoa false.
    const Case cases[] = {
        // Empty texts keep the current values; the number keys still read their values.
        {R"({"time_show_ad": "", "rating_config": 2, "is_show_aoa": 1, "level_show_ad": ""})", 99,
         9, false, true},
        {R"({"time_show_ad": "45", "rating_config": 1, "is_show_aoa": 0, "level_show_ad": 4})", 45,
         4, true, false},
        // A malformed value stops the reading there: the keys after it keep their values.
        {R"({"time_show_ad": "4x5", "rating_config": 1, "is_show_aoa": 1, "level_show_ad": 7})", 99,
         9, true, false},
        {R"({"time_show_ad": 30, "rating_config": "yes", "is_show_aoa": 1, "level_show_ad": 7})",
         30, 9, true, false},
        // Keys the server does not send answer with the registered defaults.
        {R"({"time_show_ad": 12})", 12, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        TearDown();
        SetUp();
        WriteRemote(c.doc);
        StartWith(SceneValues());
        GameConfig* config = DataManager::gameConfig();
        EXPECT_EQ(config->timePlayToShowAds, c.time);
        EXPECT_EQ(config->levelPlayToShowAds, c.level);
        EXPECT_EQ(config->isShowRate, c.rate);
        EXPECT_EQ(config->isShowAOA, c.aoa);
        EXPECT_TRUE(DataManager::isSetupRemoteConfig());
    }
}

TEST_F(FirebaseManagerTest, FailedFetchAppliesTheRegisteredDefaultsAndLogsThem) {
    engine::LogCapture log;
    StartWith(SceneValues());  // no remote_config.json: the fetch fails
    GameConfig* config = DataManager::gameConfig();
    EXPECT_FALSE(DataManager::isSetupRemoteConfig());
    EXPECT_EQ(config->timePlayToShowAds, 20);
    EXPECT_EQ(config->levelPlayToShowAds, 3);
    EXPECT_FALSE(config->isShowRate);
    EXPECT_TRUE(config->isShowAOA);
    EXPECT_TRUE(log.Contains("[Firebase] TimeShowAds: 20"));
    EXPECT_TRUE(log.Contains("[Firebase] LevelShowAds: 3"));
}

TEST_F(FirebaseManagerTest, DamagedRemoteFileIsKeptAsBadAndDefaultsApply) {
    engine::LogCapture log;
    WriteRemote("{\"time_show_ad\": 45,");  // torn
    engine::testing::WriteText(data / "remote_config.json.bad", "older copy");
    StartWith(SceneValues());
    EXPECT_EQ(DataManager::gameConfig()->timePlayToShowAds, 20);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "remote_config.json is damaged"));
    EXPECT_EQ(engine::testing::ReadText(data / "remote_config.json.bad"), "older copy");
    EXPECT_EQ(engine::testing::ReadText(data / "remote_config.json.bad.1"),
              "{\"time_show_ad\": 45,");
    EXPECT_FALSE(std::filesystem::exists(data / "remote_config.json"));
}

TEST_F(FirebaseManagerTest, UnresolvedDependenciesDropRecordsButNotPlainEvents) {
    engine::LogCapture log;
    engine::sdk::Analytics::SetSimulatedDependencyStatus(
        engine::sdk::DependencyStatus::UnavailableMissing);
    WriteRemote(R"({"time_show_ad": 45})");
    StartWith(SceneValues());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UnavailableMissing"));
    EXPECT_EQ(DataManager::gameConfig()->timePlayToShowAds, 99);  // no fetch at all
    Feature_LEVEL_HINT hint;
    hint.Level = "3";
    firebase->LogEvent(hint);
    firebase->LogEvent("no_internet");
    EXPECT_TRUE(Events("level_hint").empty());
    EXPECT_EQ(Events("no_internet").size(), 1u);
}

TEST_F(FirebaseManagerTest, RecordBeforeTheSdkIsReadyIsNeitherSentNorQueued) {
    AddDataManager();
    firebase = Add<FirebaseManager>("FirebaseManager");
    firebase->Init();
    Feature_LEVEL_HINT early;
    early.Level = "1";
    firebase->LogEvent(early);  // the dependency check has not answered yet
    ASSERT_TRUE(RunUntil([&] { return firebase->firebaseIsReady(); }, 5));
    Frames(3);
    EXPECT_TRUE(Events("level_hint").empty());
    Feature_LEVEL_HINT later;
    later.Level = "2";
    firebase->LogEvent(later);
    auto sent = Events("level_hint");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["Level"], "2");
}

TEST_F(FirebaseManagerTest, NoneAndUnsetFieldsAreLeftOutAndOrderIsKept) {
    StartWith(GameConfig());
    Feature_ADS_INTER none;
    none.AdsPosition = "hint_3";
    firebase->LogEvent(none);
    Feature_ADS_REWARD unset;
    unset.AdsStatus = Feature_ADS_REWARD::STATUS_RESULT::_fail;
    firebase->LogEvent(unset);
    Feature_LEVEL_STATUS pass;
    pass.Level = "12";
    pass.FailCount = "2";
    pass.UseHint = Feature_LEVEL_STATUS::USE_HINT::_no;
    firebase->LogEvent(pass);

    auto inter = Events("ads_inter");
    ASSERT_EQ(inter.size(), 1u);
    EXPECT_EQ(inter[0]["params"].dump(), R"({"AdsPosition":"hint_3"})");
    auto reward = Events("ads_reward");
    ASSERT_EQ(reward.size(), 1u);
    EXPECT_EQ(reward[0]["params"].dump(), R"({"AdsStatus":"_fail"})");
    // Parameter order as declared (the file keeps insertion order).
    std::string raw = engine::testing::ReadText(data / "analytics.jsonl");
    EXPECT_NE(
        raw.find(R"("event":"level_pass","params":{"Level":"12","FailCount":"2","UseHint":"_no"})"),
        std::string::npos)
        << raw;
}

// The game core's level events, read back from the analytics and attribution files.
class LevelEventsTest : public FirebaseManagerTest {
  protected:
    void SetUp() override {
        FirebaseManagerTest::SetUp();
        AddDataManager(16);
        firebase = Add<FirebaseManager>("FirebaseManager");
        Add<AppsflyerHelper>("AppsflyerHelper");
        core = Add<GameCoreManager>("GameCoreManager");
        level = Add<Level>("Level_1");
        ASSERT_TRUE(RunUntil([&] { return firebase->firebaseIsReady(); }, 5));
        Frames(2);
    }
    void Post(EventID id, const EventParam& p = {}) {
        EventDispatcher::Instance()->PostEvent(id, p);
    }
    // Plays the current stage to a win (optionally with a hint shown).
    void Win(bool hint = false) {
        Post(EventID::InitLevel);
        Post(EventID::InitLevelInfo, level);
        if (hint) Post(EventID::ShowHint, false);
        Post(EventID::OnCheckLevelPass);
    }
    GameCoreManager* core = nullptr;
    Level* level = nullptr;
};

TEST_F(LevelEventsTest, LevelStatusOnFirstPassOnlyWithTheHintFlag) {
    Win();      // level 1, first pass
    Win(true);  // level 2, first pass with a hint
    DataManager::stagesAsset()->StageSelect(0);
    Win(true);  // level 1 again: the next stage is already unlocked
    auto passes = Events("level_pass");
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0]["params"]["Level"], "1");
    EXPECT_EQ(passes[0]["params"]["UseHint"], "_no");
    EXPECT_EQ(passes[1]["params"]["Level"], "2");
    EXPECT_EQ(passes[1]["params"]["UseHint"], "_yes");
}

TEST_F(LevelEventsTest, PassLevel15OnceInAnalyticsAndAttribution) {
    DataManager::stagesAsset()->list[14].isUnlocked = true;
    DataManager::stagesAsset()->StageSelect(14);
    Win();
    DataManager::stagesAsset()->StageSelect(14);
    Win();
    EXPECT_EQ(Events("pass_level_15").size(), 1u);
    auto attribution = Events("pass_level_15", "attribution.jsonl");
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["values"]["pass_level_15"], "1");
}

TEST_F(LevelEventsTest, SessionStartAndEndOnFocusChanges) {
    world->SendApplicationFocus(false);
    world->SendApplicationFocus(true);
    auto lines = ReadLines("analytics.jsonl");
    std::vector<std::string> names;
    for (const auto& j : lines)
        if (j["event"] == "session_start" || j["event"] == "session_end")
            names.push_back(j["event"]);
    EXPECT_EQ(names, (std::vector<std::string>{"session_end", "session_start"}));
    auto start = Events("session_start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["params"]["Level"], "1");
    EXPECT_TRUE(start[0]["params"].contains("FailCount"));
}

}  // namespace
