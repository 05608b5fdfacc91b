// The shared base of the ad network adapters: ad unit ids, readiness flags, the callback of
// the ad being shown, bounded retries of failed loads, and the common reactions to load, show,
// click and close notifications. T is the adapter class, so each adapter has its own set of
// class-level state.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/sequence/Sequence.h"
#include "engine/serialize/Reflect.h"
#include "game/services/AdPause.h"
#include "game/services/AdsManager.h"

template <class T>
class AdsBase : public engine::Behaviour {
  public:
    // Settings (scene data). The ids and the key are the build's account settings.
    std::string sdkKey;
    std::string appIdANDROID, interIdANDROID, rewardIdANDROID, bannerIdANDROID;
    std::string appIdIPHONE, interIdIPHONE, rewardIdIPHONE, bannerIdIPHONE;
    int interCountMax = 3;
    std::string interPlacemenetName = "Default", interItemId = "Default";
    AdCallback onInterShowSuccess;
    int rewardCountMax = 3;
    std::string rewardPlacementName = "Default", rewardItemId = "Default";
    AdCallback onRewardShowSuccess;
    AdEvent rewardEvent = AdEvent::NotAvailable;
    int bannerCountMax = 3;
    bool isInit = false;

    static void Fields(engine::FieldList<AdsBase>& f) {
        f.Add("sdkKey", &AdsBase::sdkKey)
            .Add("appIdANDROID", &AdsBase::appIdANDROID)
            .Add("interIdANDROID", &AdsBase::interIdANDROID)
            .Add("rewardIdANDROID", &AdsBase::rewardIdANDROID)
            .Add("bannerIdANDROID", &AdsBase::bannerIdANDROID)
            .Add("appIdIPHONE", &AdsBase::appIdIPHONE)
            .Add("interIdIPHONE", &AdsBase::interIdIPHONE)
            .Add("rewardIdIPHONE", &AdsBase::rewardIdIPHONE)
            .Add("bannerIdIPHONE", &AdsBase::bannerIdIPHONE)
            .Add("interCountMax", &AdsBase::interCountMax)
            .Add("rewardCountMax", &AdsBase::rewardCountMax)
            .Add("bannerCountMax", &AdsBase::bannerCountMax);
    }

    // Class-level state of this adapter class.
    static inline engine::Ref<AdsBase> Instance;
    static inline std::string TAG = "[ADS] ";
    static inline std::string AppKeyId = "UnSupport";
    static inline std::string InterUnitId, RewardUnitId, BannerUnitId;
    static inline int InterCountTry = 0, RewardCountTry = 0, BannerCountTry = 0;
    static inline bool InterIsReady = false, RewardIsReady = false;

    static T* instance() {
        AdsBase* b = Instance.get();
        return b && !b->destroying() ? static_cast<T*>(b) : nullptr;
    }

    // Creation: publish the Android ids and take the instance slots.
    void Awake() override {
        engine::RegisterStaticReset(&AdsBase::ResetStatics);
        // The main-thread dispatcher that the reward answer goes through is drained each frame.
        engine::sdk::SdkRuntime::EnsureInstalled();
        AppKeyId = appIdANDROID;
        InterUnitId = interIdANDROID;
        RewardUnitId = rewardIdANDROID;
        BannerUnitId = bannerIdANDROID;
        Instance = this;
        OnCreated();
    }
    void OnDestroy() override {
        if (Instance.get() == this) Instance.reset();
    }

    // An ad that vanished without its hidden notification must not leave the game frozen:
    // once no full-screen ad is on screen for a while, the game resumes.
    void Update() override {
        if (!pausedHere_ || FullscreenAdOnScreen()) {
            missingHideSeconds_ = 0;
            return;
        }
        missingHideSeconds_ += engine::Time::unscaledDeltaTime();
        if (missingHideSeconds_ < kMissingHideSeconds) return;
        engine::Log::Warning(TAG + "the ad ended without telling; resuming the game");
        PauseApp(false);
        AnswerUnfinishedInterstitial();
        if (rewardEvent == AdEvent::Show || rewardEvent == AdEvent::Success)
            rewardEvent = AdEvent::Load;
    }

    virtual void OnCreated() {}
    virtual void RewardInit() {}
    virtual void RewardLoad() {}
    virtual void RewardOnReady() {}

    virtual void RewardOnLoadFailed(const std::string& error, std::optional<std::string> obj) {
        Failed(false);
        if (RewardCountTry >= rewardCountMax) return;
        if (obj)
            engine::Log::Error(TAG + "RewardOnLoadFailed " + error +
                               " rewardIsReady: " + Bool(RewardIsReady) + " " + *obj +
                               " re-trying in 3 seconds count " + std::to_string(RewardCountTry) +
                               "/" + std::to_string(rewardCountMax));
        ++RewardCountTry;
        ScheduleReload(false);
    }

    virtual void RewardOnShowFailed(const std::string& /*error*/, std::optional<std::string>) {
        Failed(false);
    }

    virtual void RewardOnShowSuscess(std::optional<std::string> obj) {
        // One reward per shown video, however often (or late) the SDK reports it.
        if (!rewardPending_) return;
        rewardPending_ = false;
        if (obj) engine::Log::Info("ADS RewardOnShowSuscess: " + *obj);
        rewardEvent = AdEvent::Success;
        AdsManager::SetStatus(AdType::VideoReward, AdEvent::Success, rewardPlacementName,
                              rewardItemId);
        // Taken now, so a display failure reported before the queue runs cannot answer too.
        AdCallback cb = std::move(onRewardShowSuccess);
        onRewardShowSuccess = nullptr;
        // The caller grants items and touches the scene: always on the main thread.
        engine::sdk::MainThreadDispatcher::Enqueue([cb = std::move(cb)] {
            engine::Log::Info(std::string("ADS RewardOnShowSuscess: ") +
                              (cb ? "callback" : "no callback"));
            if (cb) cb(AdEvent::Success);
        });
    }

    virtual void RewardOnClick(std::optional<std::string>) {
        AdsManager::SetStatus(AdType::VideoReward, AdEvent::Click, rewardPlacementName,
                              rewardItemId);
    }

    virtual void RewardOnClose() {
        PauseApp(false);
        rewardEvent = AdEvent::Load;
        RewardLoad();
    }

    virtual void InterInit() {}
    virtual void InterLoad() {}
    virtual void InterOnReady() {}

    virtual void InterOnLoadFailed(std::optional<std::string> obj) {
        Failed(true);
        if (InterCountTry >= interCountMax) return;
        if (obj)
            engine::Log::Error(TAG + "InterOnLoadFailed " + *obj + " re-trying in 3 seconds " +
                               std::to_string(InterCountTry) + "/" + std::to_string(interCountMax));
        ++InterCountTry;
        ScheduleReload(true);
    }

    virtual void InterOnShowFailed(std::optional<std::string>) {
        Failed(true);
        InterLoad();
    }

    virtual void InterOnShowSuscess() {
        AdsManager::SetStatus(AdType::Interstitial, AdEvent::Success, interPlacemenetName,
                              interItemId);
        Answer(onInterShowSuccess, AdEvent::Success);
    }

    virtual void InterOnClick() {
        AdsManager::SetStatus(AdType::Interstitial, AdEvent::Click, interPlacemenetName,
                              interItemId);
    }

    virtual void InterOnClose() {
        AdsManager::SetStatus(AdType::Interstitial, AdEvent::Close, interPlacemenetName,
                              interItemId);
        AnswerUnfinishedInterstitial();
        InterLoad();
        PauseApp(false);
    }

    virtual void InitBanner() {}
    virtual void LoadBanner() {}

    void RewardShow(AdCallback status, const std::string& placementName,
                    const std::string& itemId) {
        rewardEvent = AdEvent::Show;
        RewardCountTry = 0;
        rewardPlacementName = placementName;
        rewardItemId = itemId;
        onRewardShowSuccess = std::move(status);
        rewardPending_ = true;
        AdsManager::SetStatus(AdType::VideoReward, AdEvent::Show, placementName, itemId);
        PauseApp(true);
    }

    void InterShow(AdCallback status, const std::string& placementName, const std::string& itemId) {
        interItemId = itemId;
        onInterShowSuccess = std::move(status);
        interPlacemenetName = placementName;
        AdsManager::SetStatus(AdType::Interstitial, AdEvent::Show, placementName, itemId);
        PauseApp(true);
    }

    void PauseApp(bool pause) {
        pausedHere_ = pause;
        missingHideSeconds_ = 0;
        AdPause::Set(pause);
    }

    static void ResetStatics() {
        Instance.reset();
        TAG = "[ADS] ";
        AppKeyId = "UnSupport";
        InterUnitId.clear();
        RewardUnitId.clear();
        BannerUnitId.clear();
        InterCountTry = RewardCountTry = BannerCountTry = 0;
        InterIsReady = RewardIsReady = false;
    }

  protected:
    static constexpr double kMissingHideSeconds = 2.0;
    // An interstitial that ends without having been displayed did not show: its caller still
    // gets its one answer.
    void AnswerUnfinishedInterstitial() { Answer(onInterShowSuccess, AdEvent::Fail); }
    // Calls a stored result callback once: it is cleared before it runs, so nothing the caller
    // does in it (or reports later) can answer the same request twice.
    static void Answer(AdCallback& stored, AdEvent e) {
        if (AdCallback cb = std::move(stored)) {
            stored = nullptr;
            cb(e);
        }
    }
    // What every failure of a load or a show of one kind does: status Fail, the kind no longer
    // ready (a reward reported after it is not granted), the game resumed, and the caller's one
    // answer. The callers then reload as their case needs.
    void Failed(bool inter) {
        if (inter) {
            AdsManager::SetStatus(AdType::Interstitial, AdEvent::Fail, interPlacemenetName,
                                  interItemId);
            InterIsReady = false;
        } else {
            AdsManager::SetStatus(AdType::VideoReward, AdEvent::Fail, rewardPlacementName,
                                  rewardItemId);
            RewardIsReady = false;
            rewardPending_ = false;
        }
        PauseApp(false);
        Answer(inter ? onInterShowSuccess : onRewardShowSuccess, AdEvent::Fail);
    }
    static std::string Bool(bool b) { return b ? "True" : "False"; }
    // Whether the network still shows a full-screen ad (adapters with an SDK answer it).
    virtual bool FullscreenAdOnScreen() const { return false; }

    static engine::Sequence ReloadAfter(AdsBase* self, bool inter) {
        co_await engine::Seconds{3};
        if (inter)
            self->InterLoad();
        else
            self->RewardLoad();
    }
    void ScheduleReload(bool inter) { StartSequence(ReloadAfter(this, inter)); }

    // Polls readiness every 0.25 s for up to `wait` seconds, then runs `then`.
    static engine::Sequence WaitReady(bool inter, float wait, std::function<void()> then) {
        float remaining = wait;
        while (!(inter ? InterIsReady : RewardIsReady) && remaining > 0) {
            co_await engine::RealSeconds{0.25f};
            remaining -= 0.25f;
        }
        then();
    }

  public:
    static engine::Sequence WaitReadyFor(bool inter, float wait, std::function<void()> then) {
        return WaitReady(inter, wait, std::move(then));
    }

  protected:
    bool rewardPending_ = false;  // a shown video whose reward has not been granted yet
    bool pausedHere_ = false;
    double missingHideSeconds_ = 0;
};
