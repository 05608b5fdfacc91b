// The daily reward panel.
#include "game/ui/UIDailyReward.h"

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/services/AdsManager.h"
#include "game/services/FirebaseEvents.h"
#include "game/services/FirebaseManager.h"
#include "game/ui/AdReward.h"

using engine::UnbiasedClock;

void UIDailyReward::Fields(engine::FieldList<UIDailyReward>& f) {
    f.Inherit<UICore>();
    f.Add("bg", &UIDailyReward::bg)
        .Add("panel", &UIDailyReward::panel)
        .Add("lstSprBgReward", &UIDailyReward::lstSprBgReward)
        .Add("lstButtonDayReward", &UIDailyReward::lstButtonDayReward)
        .Add("lstTickDayReward", &UIDailyReward::lstTickDayReward)
        .Add("lstAmountReward", &UIDailyReward::lstAmountReward)
        .Add("receiveRewardBtn", &UIDailyReward::receiveRewardBtn)
        .Add("receiveRewardByAdsBtn", &UIDailyReward::receiveRewardByAdsBtn)
        .Add("waitingTip", &UIDailyReward::waitingTip)
        .Add("totalBrainTxt", &UIDailyReward::totalBrainTxt);
}

PW_REGISTER_COMPONENT(UIDayReward);
PW_REGISTER_COMPONENT(UIDailyReward);
PW_SCENE_ACTION(UIDailyReward, "AddBrainPoint",
                [](UIDailyReward& d, bool byAds) { d.AddBrainPoint(byAds); });
PW_SCENE_ACTION(UIDailyReward, "AddBrainPointByAd",
                [](UIDailyReward& d) { d.AddBrainPointByAd(); });
PW_SCENE_ACTION(UIDailyReward, "ShowHideDailyReward",
                [](UIDailyReward& d) { d.ShowHideDailyReward(); });

void UIDailyReward::Awake() {
    UICore::Awake();
    DataManager::OnDataLoaded.Add(this, [this] {
        SetupDataDailyReward();
        // A panel already on screen at start gets its activation step once the record is known,
        // which is when the once-a-day opening is decided.
        if (gameObject()->activeInHierarchy()) OnEnable();
    });
}

void UIDailyReward::OnDestroy() {
    DataManager::OnDataLoaded.Remove(this);
}

void UIDailyReward::OnEnable() {
    if (!userData) return;
    if (IsAutoShowDailyReward()) {
        if (engine::GameObject* b = bg.get()) b->SetActive(true);
        if (engine::GameObject* p = panel.get()) p->SetActive(true);
    }
    SetupStateDailyReward();
}

void UIDailyReward::Show(UIAction onDone) {
    // Opened on request, the slots show whether or not today's automatic opening happened.
    if (engine::GameObject* b = bg.get()) b->SetActive(true);
    if (engine::GameObject* p = panel.get()) p->SetActive(true);
    UICore::Show(std::move(onDone));
    LevelBus::Post(EventID::ShowDailyReward);
}

void UIDailyReward::Hide() {
    SoundManager::Play("Button");
    LevelBus::Post(EventID::HideDailyReward);
    UICore::Hide();
}

UnbiasedClock::TimePoint UIDailyReward::ReadTimestamp(const std::string& key,
                                                      UnbiasedClock::TimePoint defaultValue) {
    UnbiasedClock::TimePoint stored;
    if (UnbiasedClock::FromBinaryText(engine::Prefs::GetString(key), stored)) return stored;
    return defaultValue;
}

void UIDailyReward::WriteTimestamp(const std::string& key, UnbiasedClock::TimePoint time) {
    engine::Prefs::SetString(key, UnbiasedClock::ToBinaryText(time));
}

std::string UIDailyReward::TodayKey() {
    return UnbiasedClock::LocalDateKey(
        ReadTimestamp(UnbiasedClock::kPrefsKey, UnbiasedClock::Now()));
}

void UIDailyReward::SetupDataDailyReward() {
    userData = DataManager::userData();
    UpdateIndexReward();
}

void UIDailyReward::UpdateIndexReward() {
    if (!userData || userData->isLockCheckIndex()) return;
    if (TodayKey() == userData->dayReceiveDailyReward()) return;
    // The offered slot climbs to the seventh and stays there.
    if (userData->currentIndexReward() <= kDays - 2)
        userData->SetCurrentIndexReward(userData->currentIndexReward() + 1);
    userData->SetIsReceivedDailyReward(false);
    userData->SetIsLockCheckIndex(true);
}

bool UIDailyReward::IsAutoShowDailyReward() {
    if (!userData) return false;
    std::string today = TodayKey();
    if (today == userData->dayReceiveDailyReward() || today == userData->dayOpenApp()) return false;
    userData->SetDayOpenApp(today);
    return true;
}

void UIDailyReward::SetupStateDailyReward() {
    if (!userData) return;
    if (engine::Text* total = totalBrainTxt.get())
        total->SetText(std::to_string(userData->brainPoint()));
    const int current = userData->currentIndexReward();
    const bool received = userData->isReceivedDailyReward();
    for (int i = 0; i <= current && i < kDays; ++i) {
        auto at = [i](const auto& list) -> decltype(list[0].get()) {
            return static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get()
                                                        : nullptr;
        };
        const bool taken = i < current || received;
        engine::Button* button = at(lstButtonDayReward);
        if (engine::GameObject* tick = at(lstTickDayReward)) tick->SetActive(taken);
        if (engine::GameObject* amount = at(lstAmountReward)) amount->SetActive(!taken);
        if (button) {
            button->SetInteractable(!taken);
            if (auto* image = button->gameObject()->GetComponent<engine::UIImage>()) {
                image->color = taken ? engine::Color(180 / 255.0f, 180 / 255.0f, 180 / 255.0f, 1)
                                     : engine::Color::white();
                size_t look = taken ? 1 : 0;
                if (look < lstSprBgReward.size()) image->SetSprite(lstSprBgReward[look]);
            }
        }
    }
    if (received) {
        SetClaimButtons(false);
    } else {
        StopSequence(claimWait_);
        claimWait_ = StartSequence(WaitForClaimButtons());
    }
    const DailyRewardData* table = DataManager::dailyRewardData();
    for (size_t i = 0; i < lstAmountReward.size(); ++i) {
        engine::GameObject* amount = lstAmountReward[i].get();
        engine::Text* label = amount ? amount->GetComponentInChildren<engine::Text>(true) : nullptr;
        if (label && table && i < table->lstRewardBrainPoint.size())
            label->SetText("+" + std::to_string(table->lstRewardBrainPoint[i]));
    }
}

engine::Sequence UIDailyReward::WaitForClaimButtons() {
    // The reward is claimed on an advertisement's terms: the buttons wait until one is ready.
    while (true) {
        co_await engine::Seconds{1};
        if (AdsManager::InterstitialIsReady() || AdsManager::VideoRewaredIsReady()) {
            SetClaimButtons(true);
            co_return;
        }
    }
}

void UIDailyReward::SetClaimButtons(bool shown) {
    if (engine::GameObject* b = receiveRewardBtn.get()) b->SetActive(shown);
    if (engine::GameObject* b = receiveRewardByAdsBtn.get()) b->SetActive(shown);
    if (engine::GameObject* tip = waitingTip.get()) tip->SetActive(!shown);
}

void UIDailyReward::AddBrainPoint(bool isReceiveByAds) {
    const DailyRewardData* table = DataManager::dailyRewardData();
    if (!userData || !table) return;
    const int index = userData->currentIndexReward();
    if (index < 0 || static_cast<size_t>(index) >= table->lstRewardBrainPoint.size()) {
        engine::Log::Error("[UIDailyReward] no reward amount for day slot " +
                           std::to_string(index));
        return;
    }
    if (userData->isReceivedDailyReward()) return;  // one claim per slot, even from a double tap
    userData->SetBrainPoint(userData->brainPoint() +
                            table->lstRewardBrainPoint[static_cast<size_t>(index)] *
                                (isReceiveByAds ? 2 : 1));
    if (engine::Text* total = totalBrainTxt.get())
        total->SetText(std::to_string(userData->brainPoint()));
    LevelBus::Post(EventID::AddBrainPoint);
    // The designers read which days players come back to claim, and how often they double.
    if (FirebaseManager* analytics = FirebaseManager::Instance()) {
        Feature_DAILY_REWARD claim;
        claim.Day = std::to_string(index + 1);
        claim.Double =
            isReceiveByAds ? Feature_DAILY_REWARD::DOUBLE::_yes : Feature_DAILY_REWARD::DOUBLE::_no;
        analytics->LogEvent(claim);
    }
    userData->SetIsReceivedDailyReward(true);
    userData->SetDayReceiveDailyReward(TodayKey());
    SetupDataDailyReward();
    SetupStateDailyReward();
    userData->SetIsLockCheckIndex(false);
    SetClaimButtons(false);
    if (DataManager* dm = DataManager::Instance()) dm->Save();
    engine::Ref<UIDailyReward> self(this);
    engine::Tweens::DelayedCall(
        1.5f,
        [self] {
            if (UIDailyReward* d = self.get(); d && d->enabled()) d->Hide();
        },
        true);
}

void UIDailyReward::AddBrainPointByAd() {
    if (!userData || userData->isReceivedDailyReward()) return;
    engine::Ref<UIDailyReward> self(this);
    adreward::ShowRewardedOrInterstitial("daily_reward", [self] {
        if (UIDailyReward* d = self.get()) d->AddBrainPoint(true);
    });
}

void UIDailyReward::ShowHideDailyReward() {
    if (engine::GameObject* p = panel.get()) p->SetActive(!p->activeSelf());
}
