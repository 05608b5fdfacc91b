// App-open ads on the stand-in SDK: the background rule and its exact 20-second boundary, the
// trip caused by another ad, shows while one is up or none is loaded, and the position sent.
#include "game/services/AppOpenAdManager.h"

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/sdk/SdkRuntime.h"
#include "game/services/AdsManager.h"
#include "game/services/AppsflyerHelper.h"
#include "game/services/FirebaseManager.h"

namespace {

using engine::sdk::AdOverlayView;
using engine::sdk::DeviceClock;
using std::chrono::milliseconds;
using std::chrono::seconds;

class AppOpenAdManagerTest : public services_testing::ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        engine::sdk::SdkRuntime::Settings().ads = "latency=0.1,countdown=1";
        AddDataManager();
        firebase = Add<FirebaseManager>("FirebaseManager");
        Add<AppsflyerHelper>("AppsflyerHelper");
        aoa = Add<AppOpenAdManager>("AppOpenAdManager");
        Frames(5);
        DataManager::gameConfig()->timePlayToShowAds = 20;
        DataManager::gameConfig()->isShowAOA = true;
        ASSERT_TRUE(
            RunUntil([&] { return aoa->IsAdAvailable() && firebase->firebaseIsReady(); }, 5));
        // The first resume after start-up never shows an ad.
        world->SendApplicationPause(true);
        world->SendApplicationPause(false);
        ASSERT_FALSE(aoa->skipOnApplicationPause);
    }
    // Goes to the background for `away`, comes back; whether an app-open ad went up.
    bool Trip(milliseconds away) {
        world->SendApplicationPause(true);
        DeviceClock::AdvanceForTests(away);
        world->SendApplicationPause(false);
        Frames(2);
        return AdOverlayView::Current() != nullptr;
    }
    void FinishAd() {
        ASSERT_TRUE(RunUntil(
            [] { return AdOverlayView::Current() && AdOverlayView::Current()->closeVisible(); },
            5));
        AdOverlayView::Current()->TapClose();
        Frames(2);
    }
    FirebaseManager* firebase = nullptr;
    AppOpenAdManager* aoa = nullptr;
};

TEST_F(AppOpenAdManagerTest, BackgroundOfAtLeastTheIntervalShowsAnAd) {
    EXPECT_FALSE(Trip(seconds(20) - milliseconds(1)));
    EXPECT_TRUE(Trip(seconds(20)));  // exactly the interval is enough
    EXPECT_EQ(aoa->adsPosition, "application_pause");
    FinishAd();
    EXPECT_FALSE(aoa->IsAdAvailable());  // until the replacement has loaded
    ASSERT_TRUE(RunUntil([&] { return aoa->IsAdAvailable(); }, 5));
    EXPECT_TRUE(Trip(seconds(25)));
    auto shown = services_testing::Events("ads_open_app");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0]["params"]["AdsStatus"], "_success");
    EXPECT_EQ(shown[0]["params"]["AdsPosition"], "application_pause");
    EXPECT_EQ(services_testing::Events("af_ads_open_app", "attribution.jsonl").size(),
              shown.size());
}

TEST_F(AppOpenAdManagerTest, TripCausedByAnotherAdShowsNothingAndIsConsumed) {
    AdsManager::isShowCheckAOA = true;  // an interstitial or rewarded video was handed over
    EXPECT_FALSE(Trip(seconds(60)));
    EXPECT_FALSE(AdsManager::isShowCheckAOA);
    EXPECT_TRUE(Trip(seconds(60)));  // the next ordinary trip is judged normally
}

TEST_F(AppOpenAdManagerTest, ShowRequestsWhileShowingOrWithoutAnAd) {
    int calls = 0;
    aoa->adsPosition = "open_app";
    aoa->ShowAdIfAvailable([&] { ++calls; });
    Frames(2);
    ASSERT_TRUE(aoa->isShowingAd);
    EXPECT_EQ(calls, 1);  // the impression
    int ignored = 0;
    aoa->ShowAdIfAvailable([&] { ++ignored; });  // one is already on screen
    FinishAd();
    EXPECT_EQ(calls, 2);  // and the close
    EXPECT_EQ(ignored, 0);
    // Nothing loaded now: a load starts, the callback does not run.
    engine::LogCapture log;
    aoa->ShowAdIfAvailable([&] { ++ignored; });
    EXPECT_TRUE(log.Contains("[AOA] start load: "));
    Frames(20);
    EXPECT_EQ(ignored, 0);
}

TEST_F(AppOpenAdManagerTest, SwitchedOffByConfigurationRunsTheCallbackAtOnce) {
    DataManager::gameConfig()->isShowAOA = false;
    int calls = 0;
    aoa->ShowAdIfAvailable([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(AdOverlayView::Current(), nullptr);
}

}  // namespace
