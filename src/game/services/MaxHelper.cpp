// The mediation adapter.
#include "game/services/MaxHelper.h"

#include <exception>

#include "engine/sdk/Analytics.h"
#include "game/services/FirebaseManager.h"

PW_REGISTER_COMPONENT(MaxHelper);

namespace {
bool g_bannerHidden = false;
[[maybe_unused]] const bool kResetRegistered = [] {
    engine::RegisterStaticReset(&MaxHelper::ResetMaxStatics);
    return true;
}();

engine::sdk::IAdMediation& Sdk() {
    return engine::sdk::AdMediation::Sdk();
}

template <class Record>
void LogRecord(typename Record::STATUS_RESULT status) {
    if (FirebaseManager* analytics = FirebaseManager::Instance()) {
        Record r;
        r.AdsStatus = status;
        analytics->LogEvent(r);
    }
}

engine::Sequence Delayed(float seconds, std::function<void()> action) {
    co_await engine::Seconds{seconds};
    action();
}
}  // namespace

void MaxHelper::Fields(engine::FieldList<MaxHelper>& f) {
    f.Inherit<AdsBase<MaxHelper>>().Add("adPlatform", &MaxHelper::adPlatform);
}

void MaxHelper::ResetMaxStatics() {
    g_bannerHidden = false;
}

bool MaxHelper::FullscreenAdOnScreen() const {
    return Sdk().IsFullscreenAdShowing();
}

void MaxHelper::DelayedAction(float seconds, std::function<void()> action) {
    StartSequence(Delayed(seconds, std::move(action)));
}

void MaxHelper::Init(bool isDebug) {
    TAG = "[MAX] ";
    MaxHelper* self = instance();
    if (!self) {
        engine::Log::Error(TAG + "instance NULL");
        return;
    }
    try {
        engine::sdk::AdMediation::RequestAdvertisingIdentifier(
            [](const std::string& id, bool tracking, const std::string& error) {
                engine::Log::Info("[MAX]: advertisingId " + id + " " +
                                  (tracking ? "True" : "False") + " " + error);
            });
        engine::Ref<MaxHelper> ref = self;
        Sdk().OnSdkInitializedEvent += [ref, isDebug](engine::sdk::SdkConfiguration) {
            // Starts timed sequences: those belong on the main thread.
            engine::sdk::MainThreadDispatcher::Enqueue([ref, isDebug] {
                if (ref) ref->OnSdkInitialized(isDebug);
            });
        };
        Sdk().SetSdkKey(self->sdkKey);
        Sdk().InitializeSdk();
        engine::Log::Info(
            TAG + "Init: " + " - UserId: " + engine::sdk::AdMediation::DeviceUniqueIdentifier());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[MAX]: Init: ") + e.what());
    }
}

void MaxHelper::OnSdkInitialized(bool isDebug) {
    // The facade may ask for loads from now on (its readiness polling does): the load
    // notifications must have their listeners before the first answer can arrive.
    SubscribeInterstitial();
    SubscribeRewarded();
    isInit = true;
    AdsManager::isInit = true;
    DelayedAction(3, [this] { InitBanner(); });
    DelayedAction(4, [this] { InterInit(); });
    DelayedAction(5, [this] { RewardInit(); });
    if (isDebug) {
        Sdk().ShowMediationDebugger();
        Sdk().SetVerboseLogging(true);
    }
}

void MaxHelper::InterInit() {
    SubscribeInterstitial();
    engine::Log::Info("[MAX]: InterInit");
    InterLoad();
}

void MaxHelper::SubscribeInterstitial() {
    if (interSubscribed_) return;
    interSubscribed_ = true;
    engine::Ref<MaxHelper> ref = this;
    auto& ev = Sdk().Interstitial;
    ev.OnAdLoadedEvent += [ref](const std::string&, const engine::sdk::AdInfo&) {
        if (!ref) return;
        ref->interLoadRequested_ = false;
        ref->InterOnReady();
        LogRecord<STATUS_ADS_INTER_LOAD>(STATUS_ADS_INTER_LOAD::STATUS_RESULT::_success);
    };
    ev.OnAdLoadFailedEvent += [ref](const std::string& unit, const engine::sdk::ErrorInfo&) {
        if (!ref) return;
        ref->interLoadRequested_ = false;
        ref->InterOnLoadFailed(unit);
        LogRecord<STATUS_ADS_INTER_LOAD>(STATUS_ADS_INTER_LOAD::STATUS_RESULT::_fail);
    };
    ev.OnAdDisplayedEvent += [ref](const std::string&, const engine::sdk::AdInfo&) {
        if (ref) ref->InterOnShowSuscess();
    };
    // A failure to display is handled as a failed load: callback Fail, reload with retry.
    ev.OnAdDisplayFailedEvent +=
        [ref](const std::string& unit, const engine::sdk::ErrorInfo&, const engine::sdk::AdInfo&) {
            if (ref) ref->InterOnLoadFailed(unit);
        };
    ev.OnAdClickedEvent += [ref](const std::string&, const engine::sdk::AdInfo&) {
        if (ref) ref->InterOnClick();
    };
    ev.OnAdHiddenEvent += [ref](const std::string&, const engine::sdk::AdInfo&) {
        if (ref) ref->InterOnClose();
    };
    ev.OnAdRevenuePaidEvent += [ref](const std::string& unit, const engine::sdk::AdInfo& info) {
        if (ref) ref->OnAdRevenuePaidEvent(unit, info);
    };
}

void MaxHelper::RewardInit() {
    SubscribeRewarded();
    engine::Log::Info("[MAX]: RewardInit");
    RewardLoad();
}

void MaxHelper::SubscribeRewarded() {
    if (rewardSubscribed_) return;
    rewardSubscribed_ = true;
    engine::Ref<MaxHelper> ref = this;
    auto& ev = Sdk().Rewarded;
    ev.OnAdLoadedEvent += [ref](const std::string& unit, const engine::sdk::AdInfo&) {
        if (!ref) return;
        engine::Log::Info(TAG + "AdLoadedEvent: " + unit);
        ref->rewardLoadRequested_ = false;
        ref->RewardOnReady();
        LogRecord<STATUS_ADS_REWARD_LOAD>(STATUS_ADS_REWARD_LOAD::STATUS_RESULT::_success);
    };
    ev.OnAdLoadFailedEvent += [ref](const std::string& unit, const engine::sdk::ErrorInfo& e) {
        if (!ref) return;
        engine::Log::Info(TAG + "AdLoadFailedEvent: " + unit);
        ref->rewardLoadRequested_ = false;
        ref->RewardOnLoadFailed(unit, e.ToString());
        LogRecord<STATUS_ADS_REWARD_LOAD>(STATUS_ADS_REWARD_LOAD::STATUS_RESULT::_fail);
    };
    ev.OnAdDisplayFailedEvent += [ref](const std::string& unit, const engine::sdk::ErrorInfo& e,
                                       const engine::sdk::AdInfo&) {
        if (!ref) return;
        engine::Log::Info(TAG + "AdFailedToDisplayEvent: " + unit);
        ref->RewardOnLoadFailed(unit, e.ToString());
    };
    ev.OnAdReceivedRewardEvent +=
        [ref](const std::string& unit, const std::string&, const engine::sdk::AdInfo& info) {
            if (!ref) return;
            engine::Log::Info(TAG + "AdReceivedRewardEvent: " + unit);
            ref->RewardOnShowSuscess(info.ToString());
        };
    ev.OnAdHiddenEvent += [ref](const std::string& unit, const engine::sdk::AdInfo&) {
        if (!ref) return;
        engine::Log::Info(TAG + "AdHiddenEvent: " + unit);
        ref->RewardOnClose();
    };
    ev.OnAdClickedEvent += [ref](const std::string&, const engine::sdk::AdInfo& info) {
        if (ref) ref->RewardOnClick(info.ToString());
    };
    ev.OnAdRevenuePaidEvent += [ref](const std::string& unit, const engine::sdk::AdInfo& info) {
        if (ref) ref->OnAdRevenuePaidEvent(unit, info);
    };
}

void MaxHelper::InterLoad() {
    if (!AdsManager::IsConnected()) {
        AdsManager::SetStatus(AdType::Interstitial, AdEvent::NotInternet, "", "");
        return;
    }
    // The readiness polling asks often: an ad the SDK already holds only needs its flag, and
    // a load on its way needs nothing, so a load is logged only when one is requested.
    if (Sdk().IsInterstitialReady(InterUnitId)) {
        if (!InterIsReady) InterOnReady();
        return;
    }
    if (polling_ && LoadPending(interLoadRequested_, interLoadSince_)) return;
    MarkRequested(interLoadRequested_, interLoadSince_);
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Load, "", "");
    engine::Log::Info("[MAX]: InterLoad cuz not ready");
    Sdk().LoadInterstitial(InterUnitId);
}

void MaxHelper::RewardLoad() {
    if (!AdsManager::IsConnected()) {
        AdsManager::SetStatus(AdType::VideoReward, AdEvent::NotInternet, "", "");
        return;
    }
    if (Sdk().IsRewardedAdReady(RewardUnitId)) {
        if (!RewardIsReady) RewardOnReady();
        return;
    }
    if (polling_ && LoadPending(rewardLoadRequested_, rewardLoadSince_)) return;
    MarkRequested(rewardLoadRequested_, rewardLoadSince_);
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Load, "", "");
    Sdk().LoadRewardedAd(RewardUnitId);
}

void MaxHelper::PollInterLoad() {
    if (MaxHelper* self = instance()) {
        self->polling_ = true;
        self->InterLoad();
        self->polling_ = false;
    }
}

void MaxHelper::PollRewardLoad() {
    if (MaxHelper* self = instance()) {
        self->polling_ = true;
        self->RewardLoad();
        self->polling_ = false;
    }
}

bool MaxHelper::LoadPending(bool requested, double since) {
    // An answer that never comes (a lost notification) must not block loads for good.
    return requested && engine::Time::unscaledTimeAsDouble() - since < kLoadAnswerSeconds;
}

void MaxHelper::MarkRequested(bool& requested, double& since) {
    requested = true;
    since = engine::Time::unscaledTimeAsDouble();
}

void MaxHelper::InterOnReady() {
    InterIsReady = Sdk().IsInterstitialReady(InterUnitId);
    InterCountTry = 0;
    engine::Log::Info(TAG + "InterOnReady " + Bool(InterIsReady));
}

void MaxHelper::RewardOnReady() {
    RewardIsReady = Sdk().IsRewardedAdReady(RewardUnitId);
    RewardCountTry = 0;
    engine::Log::Info(TAG + "RewardOnReady " + Bool(RewardIsReady));
}

void MaxHelper::ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId, float waitAvaibale) {
    MaxHelper* self = instance();
    if (!self) {
        engine::Log::Error(TAG + "instance NULL");
        return;
    }
    if (InterIsReady || waitAvaibale <= 0)
        return ShowInterstitialDoNotWait(std::move(onSuccess), placementName, itemId);
    self->StartSequence(
        WaitReady(true, waitAvaibale, [cb = std::move(onSuccess), placementName, itemId]() mutable {
            ShowInterstitialDoNotWait(std::move(cb), placementName, itemId);
        }));
}

void MaxHelper::ShowRewarded(AdCallback onSuccess, const std::string& placementName,
                             const std::string& itemId, float waitAvaibale) {
    MaxHelper* self = instance();
    if (!self) {
        engine::Log::Error(TAG + "instance NULL");
        return;
    }
    if (RewardIsReady || waitAvaibale <= 0)
        return ShowRewardedDoNotWait(std::move(onSuccess), placementName, itemId);
    self->StartSequence(WaitReady(false, waitAvaibale,
                                  [cb = std::move(onSuccess), placementName, itemId]() mutable {
                                      ShowRewardedDoNotWait(std::move(cb), placementName, itemId);
                                  }));
}

void MaxHelper::ShowInterstitialDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                          const std::string& itemId) {
    MaxHelper* self = instance();
    if (!self) {
        if (onSuccess) onSuccess(AdEvent::Fail);
        engine::Log::Error(TAG + "instance NULL");
        return;
    }
    if (Sdk().IsInterstitialReady(InterUnitId)) {
        engine::Log::Info(TAG + "ShowInterstitial -> Ready");
        self->InterShow(std::move(onSuccess), placementName, itemId);
        Sdk().ShowInterstitial(InterUnitId, placementName);
        return;
    }
    engine::Log::Error(TAG + "ShowInterstitial -> Not Ready");
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::NotAvailable, placementName, itemId);
    if (onSuccess) onSuccess(AdEvent::NotAvailable);
    InterCountTry = 0;
    self->InterLoad();
}

void MaxHelper::ShowRewardedDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                      const std::string& itemId) {
    MaxHelper* self = instance();
    if (!self) {
        engine::Log::Error(TAG + "instance NULL");
        return;
    }
    if (Sdk().IsRewardedAdReady(RewardUnitId)) {
        engine::Log::Info(TAG + "ShowRewarded -> Ready");
        self->RewardShow(std::move(onSuccess), placementName, itemId);
        Sdk().ShowRewardedAd(RewardUnitId, placementName);
        return;
    }
    engine::Log::Error(TAG + "ShowRewarded -> Not Ready");
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::NotAvailable, placementName, itemId);
    if (onSuccess) onSuccess(AdEvent::NotAvailable);
    RewardCountTry = 0;
    self->RewardLoad();
}

void MaxHelper::InitBanner() {
    engine::Ref<MaxHelper> ref = this;
    // Whether a banner is up decides whether a return of the network loads one again.
    Sdk().Banner.OnAdLoadedEvent += [ref](const std::string&, const engine::sdk::AdInfo&) {
        if (ref) ref->bannerShown_ = true;
    };
    Sdk().Banner.OnAdLoadFailedEvent += [ref](const std::string&, const engine::sdk::ErrorInfo&) {
        if (ref) ref->bannerShown_ = false;
    };
    bannerInitDone_ = true;
    Sdk().Banner.OnAdRevenuePaidEvent +=
        [ref](const std::string& unit, const engine::sdk::AdInfo& info) {
            if (ref) ref->OnAdRevenuePaidEvent(unit, info);
        };
    engine::Log::Info(TAG + "BannerInit");
    LoadBanner();
}

void MaxHelper::LoadBanner() {
    if (!AdsManager::IsConnected()) {
        AdsManager::SetStatus(AdType::Banner, AdEvent::NotInternet, "", "");
        return;
    }
    AdsManager::SetStatus(AdType::Banner, AdEvent::Load, "", "");
    engine::Log::Info(TAG + "CreateBanner");
    Sdk().CreateBanner(BannerUnitId, engine::sdk::BannerPosition::BottomCenter);
    Sdk().SetBannerBackgroundColor(BannerUnitId, {0, 0, 0, 1});
    if (!g_bannerHidden) Sdk().ShowBanner(BannerUnitId);
    if (FirebaseManager* analytics = FirebaseManager::Instance())
        analytics->LogEvent("show_ads_banner");
}

void MaxHelper::ReloadBannerIfMissing() {
    MaxHelper* self = instance();
    if (self && self->bannerInitDone_ && !self->bannerShown_) self->LoadBanner();
}

void MaxHelper::HideBanner() {
    g_bannerHidden = true;
    Sdk().HideBanner(BannerUnitId);
}

void MaxHelper::OnAdRevenuePaidEvent(const std::string& /*adUnitId*/,
                                     const engine::sdk::AdInfo& impression) {
    engine::sdk::Analytics::Sdk().LogEvent("ad_impression",
                                           {{"ad_platform", adPlatform},
                                            {"ad_source", impression.networkName},
                                            {"ad_unit_name", impression.adUnitIdentifier},
                                            {"ad_format", impression.adFormat},
                                            {"value", impression.revenue},
                                            {"currency", std::string("USD")}});
}
