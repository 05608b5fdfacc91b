// The daily reward: seven day slots, one claimable per date of the unbiased clock; claiming
// pays the slot's brain points (twice through the second button), saves and closes the panel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sequence/Sequence.h"
#include "engine/time/UnbiasedClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/data/GameData.h"
#include "game/ui/UICore.h"

// Placed on each day slot; it has no behaviour of its own.
class UIDayReward : public engine::Behaviour {
  public:
    static void Fields(engine::FieldList<UIDayReward>&) {}
};

class UIDailyReward : public UICore {
  public:
    static constexpr int kDays = 7;

    engine::Ref<engine::GameObject> bg;
    engine::Ref<engine::GameObject> panel;
    std::vector<engine::ContentId> lstSprBgReward;  // [0] claimable, [1] claimed
    std::vector<engine::Ref<engine::Button>> lstButtonDayReward;
    std::vector<engine::Ref<engine::GameObject>> lstTickDayReward;
    std::vector<engine::Ref<engine::GameObject>> lstAmountReward;  // each with a text label
    engine::Ref<engine::GameObject> receiveRewardBtn;
    engine::Ref<engine::GameObject> receiveRewardByAdsBtn;
    engine::Ref<engine::GameObject>
        waitingTip;  // shown in the buttons' place while they are hidden
    engine::Ref<engine::Text> totalBrainTxt;
    std::shared_ptr<UserData> userData;  // from data load on

    static void Fields(engine::FieldList<UIDailyReward>& f);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Show(UIAction onDone) override;
    void Hide() override;

    // The claim: adds the slot's brain points (doubled when `isReceiveByAds`), saves, closes.
    void AddBrainPoint(bool isReceiveByAds);
    // The double claim: a rewarded video (or an interstitial in its place) pays for it.
    void AddBrainPointByAd();
    void ShowHideDailyReward();
    void SetupDataDailyReward();
    void UpdateIndexReward();
    void SetupStateDailyReward();
    bool IsAutoShowDailyReward();

    // The stored date under `key` when it holds one, else `defaultValue`.
    static engine::UnbiasedClock::TimePoint ReadTimestamp(
        const std::string& key, engine::UnbiasedClock::TimePoint defaultValue);
    static void WriteTimestamp(const std::string& key, engine::UnbiasedClock::TimePoint time);
    // Today's date key, "MM/dd/yyyy".
    static std::string TodayKey();

  private:
    engine::Sequence WaitForClaimButtons();
    void SetClaimButtons(bool shown);
    engine::SequenceHandle claimWait_;
};
