// The daily reward: the offered slot across dates (and a clock set back), the claim with its
// doubled variant, the seventh slot repeating, and the once-a-day automatic opening.
#include "game/ui/UIDailyReward.h"

#include <gtest/gtest.h>

#include "../levelflow/LevelFlowFixture.h"
#include "game/data/DataManager.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/time/UnbiasedClock.h"
#include "engine/ui/Canvas.h"
#include "game/ui/UIManager.h"

using engine::GameObject;
using engine::UnbiasedClock;
using levelflow_testing::EventRecorder;
using namespace std::chrono_literals;

namespace {

class UIDailyRewardTest : public levelflow_testing::WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        StartClock();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<UIManager>();
        GameObject* go = GameObject::Create("DailyReward", canvas->transform());
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<UIAnimation>()->hideAtStart = false;
        daily = go->AddComponent<UIDailyReward>();
        daily->bg = GameObject::Create("Bg", go->transform());
        daily->panel = GameObject::Create("Panel", go->transform());
        daily->bg->SetActive(false);
        daily->panel->SetActive(false);
        daily->lstSprBgReward = {{"ui/day_open"}, {"ui/day_taken"}};
        for (int i = 0; i < 7; ++i) {
            GameObject* slot = GameObject::Create("Day" + std::to_string(i), go->transform());
            slot->AddComponent<engine::RectTransform>();
            slot->AddComponent<engine::UIImage>();
            slot->AddComponent<UIDayReward>();
            daily->lstButtonDayReward.emplace_back(slot->AddComponent<engine::Button>());
            daily->lstTickDayReward.emplace_back(GameObject::Create("Tick", slot->transform()));
            GameObject* amount = GameObject::Create("Amount", slot->transform());
            GameObject::Create("Label", amount->transform())->AddComponent<engine::Text>();
            daily->lstAmountReward.emplace_back(amount);
        }
        daily->receiveRewardBtn = GameObject::Create("Claim", go->transform());
        daily->receiveRewardByAdsBtn = GameObject::Create("ClaimTwice", go->transform());
        daily->receiveRewardBtn->SetActive(false);  // shown once an advertisement is ready
        daily->receiveRewardByAdsBtn->SetActive(false);
        daily->waitingTip = GameObject::Create("Tip", go->transform());
        daily->totalBrainTxt =
            GameObject::Create("Total", go->transform())->AddComponent<engine::Text>();
        GameObject::Create("DataManager")->AddComponent<DataManager>();
        world->Step();  // the data manager loads: a fresh player
        DataManager::dailyRewardData()->lstRewardBrainPoint = {10, 20, 30, 40, 50, 60, 100};
    }
    void TearDown() override {
        UnbiasedClock::Reset();
        WorldFixture::TearDown();
    }
    // A run of the game on `day` (days after 2026-03-10, at noon UTC).
    void StartClock(int day = 0) {
        wall = std::chrono::system_clock::from_time_t(1773144000) + day * 24h;  // 2026-03-10 12:00
        UnbiasedClock::SetSourcesForTests([this] { return wall; },
                                          [] { return std::chrono::steady_clock::time_point{}; });
    }
    // The next start of the game on `day`: the clock restarts and the data is loaded again.
    void LoadOn(int day) {
        StartClock(day);
        daily->SetupDataDailyReward();
    }
    std::shared_ptr<UserData> user() const { return DataManager::userData(); }
    bool Taken(int slot) const {
        return daily->lstTickDayReward[static_cast<size_t>(slot)]->activeSelf();
    }

    UIDailyReward* daily = nullptr;
    UnbiasedClock::TimePoint wall;
};

TEST_F(UIDailyRewardTest, ANewPlayerIsOfferedTheFirstSlot) {
    EXPECT_EQ(user()->currentIndexReward(), 0);
    EXPECT_FALSE(user()->isReceivedDailyReward());
    daily->SetupStateDailyReward();
    EXPECT_FALSE(Taken(0));
    EXPECT_TRUE(daily->lstButtonDayReward[0]->interactable);
    EXPECT_EQ(daily->lstAmountReward[2]->GetComponentInChildren<engine::Text>()->text, "+30");
    // No advertisement is ready: the claim buttons stay hidden.
    world->RunFor(3);
    EXPECT_FALSE(daily->receiveRewardBtn->activeSelf());
    EXPECT_TRUE(daily->waitingTip->activeSelf());  // the card's lower part is not left empty
    // Once an advertisement can pay, the buttons take the tip's place.
    engine::sdk::SdkRuntime::Settings().editor = true;  // a rewarded video is always ready
    world->RunFor(1.5);
    engine::sdk::SdkRuntime::Settings().editor = false;
    EXPECT_TRUE(daily->receiveRewardBtn->activeSelf());
    EXPECT_TRUE(daily->receiveRewardByAdsBtn->activeSelf());
    EXPECT_FALSE(daily->waitingTip->activeSelf());
    daily->AddBrainPoint(false);
    EXPECT_FALSE(daily->receiveRewardBtn->activeSelf());
    EXPECT_TRUE(daily->waitingTip->activeSelf());
}

TEST_F(UIDailyRewardTest, AClaimPaysOncePerDateAndTheNextDateOffersTheNextSlot) {
    EventRecorder events({EventID::AddBrainPoint, EventID::HideDailyReward});
    daily->AddBrainPoint(false);
    EXPECT_EQ(user()->brainPoint(), 10);
    EXPECT_EQ(daily->totalBrainTxt->text, "10");
    EXPECT_EQ(events.Count(EventID::AddBrainPoint), 1);
    EXPECT_TRUE(Taken(0));
    EXPECT_FALSE(daily->lstButtonDayReward[0]->interactable);
    EXPECT_FALSE(daily->receiveRewardBtn->activeSelf());
    world->RunFor(2);  // closes itself 1.5 s later
    EXPECT_EQ(events.Count(EventID::HideDailyReward), 1);

    LoadOn(0);  // the same date: nothing moves
    EXPECT_EQ(user()->currentIndexReward(), 0);
    EXPECT_TRUE(user()->isReceivedDailyReward());
    LoadOn(3);  // days skipped: the next slot, not a reset
    EXPECT_EQ(user()->currentIndexReward(), 1);
    EXPECT_FALSE(user()->isReceivedDailyReward());
    daily->AddBrainPoint(true);  // the second button doubles: 20 x 2
    EXPECT_EQ(user()->brainPoint(), 50);
}

TEST_F(UIDailyRewardTest, ClockSetBackCannotEarnAgain) {
    daily->AddBrainPoint(false);
    ASSERT_TRUE(engine::Prefs::Save());
    engine::Prefs::ResetForTests();
    LoadOn(-5);  // the device now says five days earlier
    EXPECT_EQ(user()->currentIndexReward(), 0);
    EXPECT_TRUE(user()->isReceivedDailyReward());
}

TEST_F(UIDailyRewardTest, AfterTheSeventhSlotEveryDateOffersItAgain) {
    for (int day = 0; day < 9; ++day) {
        if (day > 0) LoadOn(day);
        daily->AddBrainPoint(false);
    }
    EXPECT_EQ(user()->currentIndexReward(), 6);
    EXPECT_EQ(user()->brainPoint(), 10 + 20 + 30 + 40 + 50 + 60 + 100 * 3);
}

TEST_F(UIDailyRewardTest, OpensByItselfOnlyOnTheFirstOpeningOfADate) {
    // The panel was on screen when the data loaded: that was today's opening.
    EXPECT_TRUE(daily->bg->activeSelf());
    EXPECT_TRUE(daily->panel->activeSelf());
    EXPECT_FALSE(daily->IsAutoShowDailyReward());
    LoadOn(1);
    EXPECT_TRUE(daily->IsAutoShowDailyReward());
    daily->AddBrainPoint(false);
    LoadOn(1);
    EXPECT_FALSE(daily->IsAutoShowDailyReward());  // already claimed today
}

}  // namespace
