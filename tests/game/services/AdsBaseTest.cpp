// The mediation adapter over a scripted SDK: bounded retries of failed loads, display failures,
// and a randomized test over the orders in which an SDK may report a shown ad.
#include "game/services/AdsBase.h"

#include <random>

#include "../audio/AudioTestScene.h"
#include "FakeMediation.h"
#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "game/services/MaxHelper.h"

namespace {

class AdsBaseTest : public services_testing::ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        AddDataManager(10);
        auto* ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        ads->adNetWork = AdMobile::MAX;
        ads->initAtStart = false;
        max = Add<MaxHelper>("MaxHelper");
        music = audio_test::MakeMusic(nullptr);
        AdsManager::isInit = true;  // the network counts as up: no start-up Init
        world->Step();
        AdsManager::isInit = true;
        max->InterInit();
        max->RewardInit();
    }
    services_testing::FakeMediation fake;
    MaxHelper* max = nullptr;
    MusicManager* music = nullptr;
};

TEST_F(AdsBaseTest, FailedLoadsRetryThreeTimesThreeSecondsApartThenWaitForAQuery) {
    engine::LogCapture log;
    ASSERT_EQ(fake.rewardLoads, 1);  // RewardInit loads once
    auto fail = [&] { fake.Rewarded.OnAdLoadFailedEvent.Invoke("reward", {204, "No Fill"}); };
    fail();
    Seconds(2.9);
    EXPECT_EQ(fake.rewardLoads, 1);  // not before 3 s
    Seconds(0.2);
    EXPECT_EQ(fake.rewardLoads, 2);
    fail();
    Seconds(3.1);
    fail();
    Seconds(3.1);
    EXPECT_EQ(fake.rewardLoads, 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "re-trying in 3 seconds count 2/3"));
    fail();  // the fourth failure in a row schedules nothing
    Seconds(10);
    EXPECT_EQ(fake.rewardLoads, 4);
    EXPECT_FALSE(AdsManager::VideoRewaredIsReady());  // a query asks again
    EXPECT_EQ(fake.rewardLoads, 5);
}

TEST_F(AdsBaseTest, RewardedDisplayFailureAnswersFailResumesAndReloads) {
    engine::Time::SetTimeScale(1);
    fake.rewardReady = MaxHelper::RewardIsReady = true;
    std::vector<AdEvent> got;
    AdsManager::ShowVideoReward([&](AdEvent e) { got.push_back(e); }, "hint_2", "2");
    ASSERT_EQ(fake.rewardShows, 1);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const int loads = fake.rewardLoads;
    fake.showing = false;
    fake.Rewarded.OnAdDisplayFailedEvent.Invoke("reward", {-5201, "failed"}, fake.Info("reward"));
    EXPECT_EQ(got, std::vector<AdEvent>{AdEvent::Fail});
    EXPECT_EQ(engine::Time::timeScale(), 1);
    Seconds(3.1);
    EXPECT_EQ(fake.rewardLoads, loads + 1);
    // A reward reported after the failure grants nothing.
    fake.Rewarded.OnAdReceivedRewardEvent.Invoke("reward", "coins", fake.Info("reward"));
    Frames(2);
    EXPECT_EQ(got, std::vector<AdEvent>{AdEvent::Fail});
}

TEST_F(AdsBaseTest, NothingLoadedAtShowTimeAnswersNotAvailableAndLoads) {
    const int loads = fake.interLoads;
    std::vector<AdEvent> got;
    MaxHelper::ShowInterstitialDoNotWait([&](AdEvent e) { got.push_back(e); }, "popup", "1");
    EXPECT_EQ(got, std::vector<AdEvent>{AdEvent::NotAvailable});
    EXPECT_EQ(fake.interLoads, loads + 1);
    EXPECT_EQ(MaxHelper::InterCountTry, 0);
}

// Any order of the notifications an SDK may send for one shown ad, with app pauses and a
// hidden notification that may never come: the game's time scale and music come back, the
// caller hears exactly once (when there is something to say) and a reward is granted once.
TEST_F(AdsBaseTest, RandomizedNotificationOrders) {
    enum Step { Displayed, Reward, Click, Hide, DisplayFailed, AppPause, AppResume, Frame };
    std::mt19937 rng(20261225);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool rewarded = rng() % 2 == 0;
        const float scaleBefore = (rng() % 2) ? 1.0f : 0.5f;
        const bool musicBefore = rng() % 2 == 0;
        engine::Time::SetTimeScale(scaleBefore);
        engine::AudioSource* source = MusicManager::AudioSourceReal();
        ASSERT_NE(source, nullptr);
        if (musicBefore)
            source->Play();
        else
            source->Stop();

        std::vector<AdEvent> got;
        auto onResult = [&](AdEvent e) {
            got.push_back(e);
            // Callers touch the scene in their callbacks: it must be the main thread.
            EXPECT_TRUE(engine::sdk::MainThreadDispatcher::OnMainThread());
        };
        if (rewarded) {
            fake.rewardReady = MaxHelper::RewardIsReady = true;
            AdsManager::ShowVideoReward(onResult, "hint_3", "3");
        } else {
            fake.interReady = MaxHelper::InterIsReady = true;
            AdsManager::ShowInterstitial(onResult, "popup", "3", true);
        }
        ASSERT_TRUE(fake.showing);
        EXPECT_EQ(engine::Time::timeScale(), 0);

        std::vector<Step> steps;
        const int n = static_cast<int>(rng() % 7);
        for (int i = 0; i < n; ++i)
            steps.push_back(static_cast<Step>(rng() % 8));
        if (rng() % 3 != 0) steps.push_back(Hide);  // else the hidden notification never comes
        std::shuffle(steps.begin(), steps.end(), rng);

        std::optional<AdEvent> expected;  // the first result the SDK reports decides
        auto& ev = rewarded ? fake.Rewarded : fake.Interstitial;
        const engine::sdk::AdInfo info = fake.Info("unit");
        for (Step s : steps) {
            switch (s) {
                case Displayed:
                    ev.OnAdDisplayedEvent.Invoke("unit", info);
                    if (!rewarded && !expected) expected = AdEvent::Success;
                    break;
                case Reward:
                    if (rewarded) {
                        // SDKs report rewards from their own threads.
                        if (rng() % 2)
                            engine::sdk::RunOffMainThread(
                                [&] { ev.OnAdReceivedRewardEvent.Invoke("unit", "coins", info); });
                        else
                            ev.OnAdReceivedRewardEvent.Invoke("unit", "coins", info);
                        if (!expected) expected = AdEvent::Success;
                    }
                    break;
                case Click:
                    ev.OnAdClickedEvent.Invoke("unit", info);
                    break;
                case Hide:
                    fake.showing = false;
                    ev.OnAdHiddenEvent.Invoke("unit", info);
                    if (!rewarded && !expected) expected = AdEvent::Fail;
                    break;
                case DisplayFailed:
                    fake.showing = false;
                    ev.OnAdDisplayFailedEvent.Invoke("unit", {-5201, "failed"}, info);
                    if (!expected) expected = AdEvent::Fail;
                    break;
                case AppPause:
                    world->SendApplicationPause(true);
                    break;
                case AppResume:
                    world->SendApplicationPause(false);
                    break;
                case Frame:
                    world->Step();
                    break;
            }
        }
        fake.showing = false;  // whatever it said, the ad is gone now
        Seconds(2.5);          // queued callbacks run; a missing hide is noticed
        if (!rewarded && !expected) expected = AdEvent::Fail;  // vanished without a word

        EXPECT_EQ(engine::Time::timeScale(), scaleBefore);
        EXPECT_EQ(source->isPlaying(), musicBefore);
        if (expected) {
            EXPECT_EQ(got, std::vector<AdEvent>{*expected});
        } else {
            EXPECT_TRUE(got.empty());  // a rewarded video closed before its reward
        }
        // Settle the adapter for the next round: reloads scheduled by failures run out.
        Seconds(3.5);
        fake.Interstitial.OnAdLoadedEvent.Invoke("unit", info);
        fake.Rewarded.OnAdLoadedEvent.Invoke("unit", info);
        if (HasFailure()) break;
    }
}

}  // namespace
