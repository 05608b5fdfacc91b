// The ad-mediation stand-in: a rewarded video played through its full-screen overlay and tapped
// through the UI input path, seeded load outcomes, and notifications from another thread.
#include "engine/sdk/AdMediation.h"

#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "engine/input/Input.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/sdk/SdkRuntime.h"

namespace {

using namespace engine::sdk;

class AdMediationTest : public engine::testing::SdkWorld {
  protected:
    IAdMediation& Sdk() { return AdMediation::Sdk(); }
    void Start(const std::string& overrides) {
        SdkRuntime::Settings().ads = overrides;
        Sdk().InitializeSdk();
        ASSERT_TRUE(RunUntil([&] { return Sdk().IsInitialized(); }, 2));
    }
    // A tap at screen pixels (540x960 screen, 1080x1920 canvas: half a pixel per unit).
    void Tap(engine::Vector2 pixels) {
        engine::InputFeed::PointerDown(pixels);
        world->Step();
        engine::InputFeed::PointerUp(pixels);
        world->Step();
    }
    // Load outcomes of `n` loads in a row, "L" loaded or "F" failed.
    std::string Outcomes(int n) {
        std::string out;
        Sdk().Interstitial.OnAdLoadedEvent +=
            [&](const std::string&, const AdInfo&) { out += 'L'; };
        Sdk().Interstitial.OnAdLoadFailedEvent +=
            [&](const std::string&, const ErrorInfo&) { out += 'F'; };
        for (int i = 0; i < n; ++i) {
            const size_t before = out.size();
            Sdk().LoadInterstitial("inter");
            EXPECT_TRUE(RunUntil([&] { return out.size() > before; }, 2));
            if (Sdk().IsInterstitialReady("inter")) Sdk().ShowInterstitial("inter", "p");
            if (AdOverlayView* v = AdOverlayView::Current()) {
                RunUntil([&] { return v->closeVisible(); }, 5);
                v->TapClose();
            }
            world->Step();
        }
        return out;
    }
};

TEST_F(AdMediationTest, RewardedVideoPlaysInTheOverlayAndIsClosedByTapping) {
    Start("fill=1,fail=0,latency=0.2,countdown=2,seed=7");
    std::vector<std::string> seen;
    auto& ev = Sdk().Rewarded;
    ev.OnAdLoadedEvent += [&](const std::string&, const AdInfo&) { seen.push_back("loaded"); };
    ev.OnAdDisplayedEvent +=
        [&](const std::string&, const AdInfo&) { seen.push_back("displayed"); };
    ev.OnAdRevenuePaidEvent += [&](const std::string&, const AdInfo& i) {
        seen.push_back("revenue " + i.adFormat + " " + i.placement);
    };
    ev.OnAdClickedEvent += [&](const std::string&, const AdInfo&) { seen.push_back("clicked"); };
    ev.OnAdReceivedRewardEvent +=
        [&](const std::string&, const std::string&, const AdInfo&) { seen.push_back("reward"); };
    ev.OnAdHiddenEvent += [&](const std::string&, const AdInfo&) { seen.push_back("hidden"); };

    Sdk().LoadRewardedAd("reward");
    EXPECT_FALSE(Sdk().IsRewardedAdReady("reward"));
    ASSERT_TRUE(RunUntil([&] { return Sdk().IsRewardedAdReady("reward"); }, 1));
    Sdk().ShowRewardedAd("reward", "hint_3");
    EXPECT_FALSE(Sdk().IsRewardedAdReady("reward"));  // shown once
    world->Step();
    ASSERT_NE(AdOverlayView::Current(), nullptr);
    EXPECT_TRUE(Sdk().IsFullscreenAdShowing());
    Tap({270, 500});  // the ad itself
    Tap({495, 905});  // where the close button will be: not there yet
    EXPECT_NE(AdOverlayView::Current(), nullptr);
    ASSERT_TRUE(RunUntil([] { return AdOverlayView::Current()->closeVisible(); }, 3));
    Tap({495, 905});
    EXPECT_EQ(AdOverlayView::Current(), nullptr);
    world->Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "displayed", "revenue REWARDED hint_3",
                                              "clicked", "reward", "hidden"}));
}

TEST_F(AdMediationTest, OutcomesFollowTheSeed) {
    Start("fill=0.5,latency=0.05,countdown=0.1,seed=7");
    const std::string first = Outcomes(16);
    EXPECT_NE(first.find('L'), std::string::npos);
    EXPECT_NE(first.find('F'), std::string::npos);
    Restart();
    Start("fill=0.5,latency=0.05,countdown=0.1,seed=7");
    EXPECT_EQ(Outcomes(16), first);
    Restart();
    Start("fill=0,latency=0.05,seed=7");
    EXPECT_EQ(Outcomes(4), "FFFF");
}

TEST_F(AdMediationTest, DisplayFailureAndOfflineLoads) {
    Start("fill=1,fail=1,latency=0.05,seed=3");
    std::optional<ErrorInfo> failed;
    Sdk().Interstitial.OnAdDisplayFailedEvent +=
        [&](const std::string&, const ErrorInfo& e, const AdInfo&) { failed = e; };
    Sdk().LoadInterstitial("inter");
    ASSERT_TRUE(RunUntil([&] { return Sdk().IsInterstitialReady("inter"); }, 1));
    Sdk().ShowInterstitial("inter", "p");
    world->Step();
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(AdOverlayView::Current(), nullptr);
    std::optional<ErrorInfo> loadError;
    Sdk().Interstitial.OnAdLoadFailedEvent +=
        [&](const std::string&, const ErrorInfo& e) { loadError = e; };
    SdkRuntime::Settings().offline = true;
    Sdk().LoadInterstitial("inter");
    ASSERT_TRUE(RunUntil([&] { return loadError.has_value(); }, 1));
    EXPECT_EQ(loadError->code, -1009);
}

TEST_F(AdMediationTest, NotificationsCanArriveFromAnotherThread) {
    Start("fill=1,latency=0.05,thread=1,seed=1");
    std::optional<bool> onMain;
    Sdk().Interstitial.OnAdLoadedEvent +=
        [&](const std::string&, const AdInfo&) { onMain = MainThreadDispatcher::OnMainThread(); };
    Sdk().LoadInterstitial("inter");
    ASSERT_TRUE(RunUntil([&] { return onMain.has_value(); }, 1));
    EXPECT_FALSE(*onMain);
}

}  // namespace
