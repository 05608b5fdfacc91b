// The ads facade's rules over a scripted mediation SDK: the interstitial rules with the
// 30-second boundary, readiness, offline rewarded videos, the status line, the editor switch.
#include "game/services/AdsManager.h"

#include "FakeMediation.h"
#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/sdk/SdkRuntime.h"
#include "game/services/EnumText.h"
#include "game/services/IronHelper.h"
#include "game/services/MaxHelper.h"

namespace {

using engine::sdk::DeviceClock;
using std::chrono::milliseconds;
using std::chrono::seconds;

class AdsManagerTest : public services_testing::ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        AddDataManager(10);
        ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        ads->adNetWork = AdMobile::MAX;
        ads->initAtStart = false;  // the tests decide when the network is up
        max = Add<MaxHelper>("MaxHelper");
        AdsManager::isInit = true;  // the network counts as up: no start-up Init
        world->Step();              // data loaded
        GameConfig* config = DataManager::gameConfig();
        config->timePlayToShowAds = 30;
        config->levelPlayToShowAds = 3;
        AdsManager::isInit = true;
        fake.interReady = MaxHelper::InterIsReady = true;
    }
    void AtLevel(int level) {
        DataManager::stagesAsset()->list[static_cast<size_t>(level - 1)].isUnlocked = true,
                                                                     DataManager::stagesAsset()
                                                                         ->StageSelect(level - 1);
    }
    // Requests an automatic (or wanted) interstitial; the result, or Show when it was handed to
    // the network and is on screen.
    AdEvent Request(bool userWanted = false) {
        const int before = fake.interShows;
        std::optional<AdEvent> got;
        AdsManager::ShowInterstitial([&](AdEvent e) { got = e; }, "level_4", "4", userWanted);
        if (fake.interShows > before) {
            // Put the unit back for the next request; the ad itself is finished.
            fake.showing = false;
            fake.interReady = MaxHelper::InterIsReady = true;
            return got.value_or(AdEvent::Show);
        }
        return got.value_or(AdEvent::Offer);  // Offer = no answer at all (never produced)
    }

    services_testing::FakeMediation fake;
    AdsManager* ads = nullptr;
    MaxHelper* max = nullptr;
};

TEST_F(AdsManagerTest, InterstitialRules) {
    struct Case {
        const char* what;
        int level;
        int secondsSinceLast;  // -1: none this run
        bool justRewarded, removedAds, userWanted;
        AdEvent expected;
    };
    const Case cases[] = {
        {"first of the run, above the level rule", 4, -1, false, false, false, AdEvent::Show},
        {"level equal to the rule", 3, -1, false, false, false, AdEvent::NotTimeToShow},
        {"interval not over", 5, 10, false, false, false, AdEvent::NotTimeToShow},
        {"interval over", 5, 31, false, false, false, AdEvent::Show},
        {"just rewarded", 5, 31, true, false, false, AdEvent::NotTimeToShow},
        {"ads removed", 5, 31, false, true, false, AdEvent::NotTimeToShow},
        {"wanted skips every rule", 1, 1, true, true, true, AdEvent::Show},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtLevel(c.level);
        AdsManager::SetLastTimeShowAd(c.secondsSinceLast < 0
                                          ? engine::sdk::WallTime::min()
                                          : DeviceClock::Now() - seconds(c.secondsSinceLast));
        AdsManager::latestAdsIsReward = c.justRewarded;
        DataManager::userData()->SetIsRemovedAds(c.removedAds);
        EXPECT_EQ(Request(c.userWanted), c.expected);
        EXPECT_TRUE(AdsManager::isAdShowing);
        // Wanted ads leave the just-rewarded mark for the next automatic one.
        EXPECT_EQ(AdsManager::latestAdsIsReward, c.justRewarded && c.userWanted);
    }
}

TEST_F(AdsManagerTest, ClosedInterstitialBlocksForThirtySecondsInclusive) {
    AtLevel(5);
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Close, "level_5", "5");  // "12:00:00"
    DeviceClock::AdvanceForTests(seconds(30));
    EXPECT_EQ(Request(), AdEvent::NotTimeToShow);  // exactly 12:00:30: still refused
    DeviceClock::AdvanceForTests(milliseconds(1));
    EXPECT_EQ(Request(), AdEvent::Show);
}

TEST_F(AdsManagerTest, JustRewardedSkipsOnceThenJudgesNormally) {
    AtLevel(5);
    AdsManager::latestAdsIsReward = true;
    EXPECT_EQ(Request(), AdEvent::NotTimeToShow);
    EXPECT_FALSE(AdsManager::latestAdsIsReward);
    EXPECT_EQ(Request(), AdEvent::Show);
}

TEST_F(AdsManagerTest, NotReadyAnswersNotAvailableRecordsItAndAsksForALoad) {
    engine::LogCapture log;
    AtLevel(5);
    fake.interReady = MaxHelper::InterIsReady = false;
    const int loads = fake.interLoads;
    EXPECT_EQ(Request(true), AdEvent::NotAvailable);
    EXPECT_EQ(AdsManager::currentEvent(), AdEvent::NotAvailable);
    EXPECT_GT(fake.interLoads, loads);
    EXPECT_TRUE(log.Contains("Interstitial NotAvailable level_4 4"));
}

TEST_F(AdsManagerTest, ShownInterstitialReportsShowSuccessAndCloseAndPausesBetween) {
    AtLevel(5);
    max->InterInit();
    std::vector<AdEvent> got;
    std::vector<std::string> statuses;
    AdsManager::OnStateChanged.Add(nullptr,
                                   [&](AdType, AdEvent e, const std::string&, const std::string&) {
                                       statuses.push_back(EnumText(e));
                                   });
    AdsManager::ShowInterstitial([&](AdEvent e) { got.push_back(e); }, "level_5", "5", false);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(AdsManager::isShowCheckAOA);
    fake.Interstitial.OnAdDisplayedEvent.Invoke("u", fake.Info("u"));
    fake.showing = false;
    fake.Interstitial.OnAdHiddenEvent.Invoke("u", fake.Info("u"));
    EXPECT_EQ(got, std::vector<AdEvent>{AdEvent::Success});
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(fake.lastPlacement, "level_5");
    // Show, Success, Close; the reload after the close reports Load.
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(statuses.begin(), statuses.begin() + 3)),
              (std::vector<std::string>{"Show", "Success", "Close"}));
}

TEST_F(AdsManagerTest, RewardedWhileOfflineIsNotInternetWithoutTheNetwork) {
    engine::LogCapture log;
    engine::sdk::SdkRuntime::Settings().offline = true;
    std::optional<AdEvent> got;
    AdsManager::ShowVideoReward([&](AdEvent e) { got = e; }, "hint_4", "4");
    EXPECT_EQ(got, AdEvent::NotInternet);
    EXPECT_EQ(AdsManager::currentType(), AdType::VideoReward);
    EXPECT_EQ(AdsManager::currentEvent(), AdEvent::NotInternet);
    EXPECT_EQ(fake.rewardShows, 0);
    EXPECT_TRUE(log.Contains("Connection Error - Failed to connect to server."));
}

TEST_F(AdsManagerTest, RewardedSuccessCountsButLeavesTheInterstitialInterval) {
    const auto before = AdsManager::LastTimeShowAd();
    AdsManager::TotalTimePlay = 12;
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Success, "hint_2", "2");
    EXPECT_EQ(AdsManager::TotalTimePlay, 0);
    EXPECT_EQ(AdsManager::TotalSuccess, 1);
    EXPECT_EQ(AdsManager::LastTimeShowAd(), before);
}

TEST_F(AdsManagerTest, EditorMakesRewardedReadyWithoutANetworkButNotInterstitials) {
    fake.interReady = MaxHelper::InterIsReady = false;
    EXPECT_FALSE(AdsManager::VideoRewaredIsReady());
    engine::sdk::SdkRuntime::Settings().editor = true;
    EXPECT_TRUE(AdsManager::VideoRewaredIsReady());
    EXPECT_FALSE(AdsManager::InterstitialIsReady());
}

TEST_F(AdsManagerTest, MissingInstanceAnswersNotAvailable) {
    engine::LogCapture log;
    engine::Destroy(ads->gameObject());
    world->Step();
    std::optional<AdEvent> got;
    AdsManager::ShowVideoReward([&](AdEvent e) { got = e; }, "hint_1", "1");
    EXPECT_EQ(got, AdEvent::NotAvailable);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[AdsManager] NULL"));
}

}  // namespace

namespace {

TEST_F(AdsManagerTest, SecondNetworkFailsAfterItsWaitAndSucceedsAtOnceInTheEditor) {
    ads->adNetWork = AdMobile::IRONSOURCE;
    Add<IronHelper>("IronHelper");
    world->Step();
    std::vector<AdEvent> got;
    AdsManager::ShowVideoReward([&](AdEvent e) { got.push_back(e); }, "hint_1", "1");
    Seconds(2.9);
    EXPECT_TRUE(got.empty());  // waits up to 3 s for a video that never loads
    Seconds(0.3);
    EXPECT_EQ(got, std::vector<AdEvent>{AdEvent::Fail});
    engine::sdk::SdkRuntime::Settings().editor = true;
    got.clear();
    AdsManager::ShowVideoReward([&](AdEvent e) { got.push_back(e); }, "hint_1", "1");
    EXPECT_EQ(got, std::vector<AdEvent>{AdEvent::Success});
}

}  // namespace
