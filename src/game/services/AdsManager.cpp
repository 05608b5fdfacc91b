// The ads facade's rules, results and log lines.
#include "game/services/AdsManager.h"

#include <chrono>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/Reachability.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/ui/Button.h"
#include "game/audio/UIToggle.h"
#include "game/data/DataManager.h"
#include "game/services/AdNetworkAdapter.h"
#include "game/services/EnumText.h"
#include "game/services/FirebaseManager.h"

PW_REGISTER_COMPONENT(AdsManager);

namespace {

using engine::sdk::WallTime;

engine::Ref<AdsManager> g_instance;
WallTime g_lastTimeShowAd = WallTime::min();
AdType g_currentType = AdType::Interstitial;
AdEvent g_currentEvent = AdEvent::Load;
std::string g_currentPlacement, g_currentItem;
std::unique_ptr<AdNetworkAdapter> g_network;

[[maybe_unused]] const bool kResetRegistered = [] {
    engine::RegisterStaticReset(&AdsManager::ResetStatics);
    return true;
}();

// The player record cannot see the facade, so the facade hands it the banner recompute.
void InstallBannerHook() {
    UserData::bannerAreaUpdate = &AdsManager::UpdateBannerArea;
}
[[maybe_unused]] const bool kBannerHookInstalled = [] {
    InstallBannerHook();
    engine::RegisterStaticReset(&InstallBannerHook);
    return true;
}();

// The notices write to the log; a failing log must not break the ad flow.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        try {
            engine::Log::Error(std::string("[AdsManager] exception: ") + e.what());
        } catch (...) {
        }
    }
}

// The adapter of the facade's network, picked when the facade wakes; a setting changed while
// the game runs (tests, the editor) picks again. Without a facade the build has no network.
AdNetworkAdapter& Network() {
    const AdMobile wanted = AdsManager::AdNetwork();
    if (!g_network || g_network->network() != wanted) g_network = MakeAdNetworkAdapter(wanted);
    return *g_network;
}

// The moment `seconds` after the last interstitial; the minimum date (none yet) always passes.
bool IntervalPassed(int seconds) {
    if (g_lastTimeShowAd == WallTime::min()) return true;
    const WallTime due = g_lastTimeShowAd + std::chrono::seconds(seconds < 0 ? 0 : seconds);
    return due < engine::sdk::DeviceClock::Now();
}

}  // namespace

void AdsManager::Fields(engine::FieldList<AdsManager>& f) {
    f.Add("adNetWork", &AdsManager::adNetWork)
        .Add("initAtStart", &AdsManager::initAtStart)
        .Add("interstitialButton", &AdsManager::interstitialButton)
        .Add("videoRewarded", &AdsManager::videoRewarded)
        .Add("isRemoveAds", &AdsManager::isRemoveAds);
}

void AdsManager::ResetStatics() {
    g_instance.reset();
    isInit = isAdShowing = latestAdsIsReward = isShowCheckAOA = false;
    TotalTimePlay = 0;
    TotalSuccess = 0;
    g_lastTimeShowAd = WallTime::min();
    OnStateChanged.Clear();
    g_currentType = AdType::Interstitial;
    g_currentEvent = AdEvent::Load;
    g_currentPlacement.clear();
    g_currentItem.clear();
    g_network.reset();
}

AdsManager* AdsManager::instance() {
    AdsManager* a = g_instance.get();
    return a && !a->destroying() ? a : nullptr;
}

WallTime AdsManager::LastTimeShowAd() {
    return g_lastTimeShowAd;
}
void AdsManager::SetLastTimeShowAd(WallTime t) {
    g_lastTimeShowAd = t;
}
AdType AdsManager::currentType() {
    return g_currentType;
}
AdEvent AdsManager::currentEvent() {
    return g_currentEvent;
}
const std::string& AdsManager::currentPlacement() {
    return g_currentPlacement;
}
const std::string& AdsManager::currentItem() {
    return g_currentItem;
}

AdMobile AdsManager::AdNetwork() {
    AdsManager* a = instance();
    return a ? a->adNetWork : AdMobile::ADMOD;
}

std::shared_ptr<UserData> AdsManager::userData() {
    return DataManager::userData();
}

GameConfig* AdsManager::gameConfig() {
    return DataManager::gameConfig();
}

bool AdsManager::IsRemoveAds() {
    AdsManager* a = instance();
    std::shared_ptr<UserData> user = userData();
    if (!a || !user) return false;
    // The test toggle can switch the stored flag on, never off.
    if (UIToggle* toggle = a->isRemoveAds.get(); toggle && !user->isRemovedAds())
        user->SetIsRemovedAds(toggle->isOn());
    return user->isRemovedAds();
}

bool AdsManager::IsTimeToShowAds() {
    GameConfig* config = gameConfig();
    if (!userData() || !config) return false;
    if (IsRemoveAds()) {
        engine::Log::Info(std::string(" isRemovedAds: ") + "True");
        return false;
    }
    if (IntervalPassed(config->timePlayToShowAds)) {
        engine::Log::Info("Time to show Ads!");
        return true;
    }
    engine::Log::Info("Not time to show Ads!");
    return false;
}

bool AdsManager::InterstitialIsReady() {
    return Network().InterstitialIsReady();
}

bool AdsManager::VideoRewaredIsReady() {
    // The desktop editor has no network: the reward paths must still be reachable there.
    if (engine::sdk::SdkRuntime::Settings().editor) return true;
    return Network().VideoRewardIsReady();
}

bool AdsManager::IsConnected() {
    return engine::sdk::Reachability::internetReachability() !=
           engine::sdk::NetworkReachability::NotReachable;
}

void AdsManager::ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                  const std::string& itemId, bool userWanted) {
    auto callBack = [&onSuccess](AdEvent e) {
        if (onSuccess) onSuccess(e);
    };
    isAdShowing = true;
    if (!instance()) {
        engine::Log::Error("[AdsManager] NULL");
        return callBack(AdEvent::NotAvailable);
    }
    if (!userWanted) {
        GameConfig* config = gameConfig();
        if (!IsTimeToShowAds() || !config || !IntervalPassed(config->timePlayToShowAds))
            return callBack(AdEvent::NotTimeToShow);
        const StageData* stage = DataManager::CurrentStage();
        if (!stage || stage->level - 1 < config->levelPlayToShowAds)
            return callBack(AdEvent::NotTimeToShow);
        if (latestAdsIsReward) {
            latestAdsIsReward = false;  // the first automatic one after a reward is skipped
            return callBack(AdEvent::NotTimeToShow);
        }
    }
    if (!InterstitialIsReady()) {
        callBack(AdEvent::NotAvailable);
        SetStatus(AdType::Interstitial, AdEvent::NotAvailable, placementName, itemId);
        return;
    }
    ShowNoticeOnLoading();
    Network().ShowInterstitial(std::move(onSuccess), placementName, itemId);
}

void AdsManager::ShowVideoReward(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId) {
    auto callBack = [&onSuccess](AdEvent e) {
        if (onSuccess) onSuccess(e);
    };
    if (!instance()) {
        engine::Log::Error("[AdsManager] NULL");
        return callBack(AdEvent::NotAvailable);
    }
    if (!IsConnected()) {
        engine::Log::Info(
            "Connection Error - Failed to connect to server. Please check your internet "
            "connection and try again!");
        SetStatus(AdType::VideoReward, AdEvent::NotInternet, placementName, itemId);
        return callBack(AdEvent::NotInternet);
    }
    ShowNoticeOnLoading();
    Network().ShowVideoReward(std::move(onSuccess), placementName, itemId);
}

void AdsManager::InterLoad() {
    Network().InterLoad();
}

void AdsManager::RewardLoad() {
    Network().RewardLoad();
}

void AdsManager::BannerLoad() {
    Network().BannerLoad();
}

void AdsManager::Init() {
    AdsManager* a = instance();
    if (!a) {
        engine::Log::Error("[AdsManager] NULL");
        return;
    }
    Network().Init(*a);
}

void AdsManager::SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                           const std::string& itemId) {
    if (!instance()) return;
    g_currentType = adType;
    g_currentEvent = adEvent;
    g_currentPlacement = placementName;
    g_currentItem = itemId;
    if (adEvent == AdEvent::Close && adType == AdType::Interstitial)
        g_lastTimeShowAd = engine::sdk::DeviceClock::Now();
    if (adEvent == AdEvent::Success) {
        if (adType == AdType::Interstitial) g_lastTimeShowAd = engine::sdk::DeviceClock::Now();
        TotalTimePlay = 0;
        ++TotalSuccess;
    }
    if (OnStateChanged.HasListeners())
        OnStateChanged.Invoke(g_currentType, g_currentEvent, g_currentPlacement, g_currentItem);
    engine::Log::Info(EnumText(adType) + " " + EnumText(adEvent) + " " + placementName + " " +
                      itemId);
}

void AdsManager::DestroyBanner() {
    Network().DestroyBanner();
}

void AdsManager::UpdateBannerArea() {
    if (IsRemoveAds()) DestroyBanner();
}

void AdsManager::ShowNoticeOnLoading() {
    Guarded([] { engine::Log::Info("Time to show ads... please wait!"); });
}

void AdsManager::ShowNoticeOnFail(AdEvent adEvent) {
    Guarded([adEvent] {
        switch (adEvent) {
            case AdEvent::Fail:
                engine::Log::Error("Something wrong, please try again...!");
                break;
            case AdEvent::NotAvailable:
                engine::Log::Error("Video not ready, please try again...!");
                break;
            case AdEvent::NotInternet:
                engine::Log::Error("Please check your internet connection...!");
                break;
            default:
                break;
        }
    });
}

void AdsManager::TestInterstitial() {
    g_lastTimeShowAd = engine::sdk::DeviceClock::FromLocal(1999, 1, 1, 0, 0, 0);
    TotalTimePlay = 9999;
    ShowInterstitial([](AdEvent e) { engine::Log::Info("Test Interstitial: " + EnumText(e)); },
                     "TestInterstitialName", "TestInterstitialId", false);
}

void AdsManager::TestVideoReward() {
    g_lastTimeShowAd = engine::sdk::DeviceClock::FromLocal(1999, 1, 1, 0, 0, 0);
    TotalTimePlay = 9999;
    ShowVideoReward([](AdEvent e) { engine::Log::Info("Test VideoReward: " + EnumText(e)); },
                    "TestVideoRewardName", "TestVideoRewardId");
}

void AdsManager::Awake() {
    g_instance = this;
    g_network = MakeAdNetworkAdapter(adNetWork);
    if (UIToggle* toggle = isRemoveAds.get())
        toggle->OnChangedAction([](bool) {
            if (IsRemoveAds()) DestroyBanner();
        });
    DataManager::OnDataLoaded.Add(this, [this] { DataManager_OnLoaded(); });
}

void AdsManager::Start() {
    engine::Ref<AdsManager> self = this;
    if (engine::Button* b = interstitialButton.get())
        b->onClick.AddListener([self] {
            if (self) self->TestInterstitial();
        });
    if (engine::Button* b = videoRewarded.get())
        b->onClick.AddListener([self] {
            if (self) self->TestVideoReward();
        });
    if (initAtStart && IsConnected() && !isInit) Init();
}

void AdsManager::DataManager_OnLoaded() {
    if (!initAtStart) {
        if (!IsConnected()) {
            if (FirebaseManager* analytics = FirebaseManager::Instance())
                analytics->LogEvent("no_internet");
        } else if (!isInit) {
            Init();
        }
    }
    if (IsRemoveAds()) DestroyBanner();
}

void AdsManager::OnDestroy() {
    DataManager::OnDataLoaded.Remove(this);
    if (g_instance.get() == this) g_instance.reset();
}
