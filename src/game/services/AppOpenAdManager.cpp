// App-open ads: load, show, the ad's notifications and the return to the foreground.
#include "game/services/AppOpenAdManager.h"

#include "game/data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/AdsManager.h"
#include "game/services/AppsflyerHelper.h"
#include "game/services/FirebaseManager.h"

PW_REGISTER_COMPONENT(AppOpenAdManager);

namespace {

engine::Ref<AppOpenAdManager> g_instance;
std::unique_ptr<engine::GameObject> g_bare;  // the bare instance, when one was asked for
void ResetStatics() {
    g_instance.reset();
    g_bare.reset();
}
[[maybe_unused]] const bool kResetRegistered = [] {
    engine::RegisterStaticReset(&ResetStatics);
    return true;
}();

using engine::sdk::DeviceClock;

void LogOpenApp(Feature_ADS_OPEN_APP::STATUS_RESULT status, const std::string& position) {
    if (FirebaseManager* analytics = FirebaseManager::Instance()) {
        Feature_ADS_OPEN_APP e;
        e.AdsStatus = status;
        if (!position.empty()) e.AdsPosition = position;
        analytics->LogEvent(e);
    }
}

}  // namespace

void AppOpenAdManager::Fields(engine::FieldList<AppOpenAdManager>& f) {
    f.Add("adUnitId", &AppOpenAdManager::adUnitId);
}

AppOpenAdManager* AppOpenAdManager::Instance() {
    if (AppOpenAdManager* live = g_instance.get()) return live;
    if (!g_bare) {
        g_bare = engine::GameObject::CreateDetached("AppOpenAdManager");
        g_bare->AddComponent<AppOpenAdManager>();
    }
    return g_bare->GetComponent<AppOpenAdManager>();
}

std::string AppOpenAdManager::AD_UNIT_ID() {
    AppOpenAdManager* live = g_instance.get();
    return live ? live->adUnitId : std::string();
}

void AppOpenAdManager::Awake() {
    g_instance = this;
    engine::sdk::AppOpenAds::Sdk().Initialize(
        [] { engine::Log::Info("[AOA] app-open ads initialisation done"); });
    LoadAd();
}

void AppOpenAdManager::OnDestroy() {
    if (g_instance.get() == this) g_instance.reset();
}

void AppOpenAdManager::LoadAd(std::function<void()> callback) {
    const engine::sdk::WallTime now = DeviceClock::Now();
    engine::Log::Info("[AOA] start load: " + DeviceClock::FormatLocal(now));
    startLoad = now;
    engine::Ref<AppOpenAdManager> self = this;
    engine::sdk::AppOpenAds::Sdk().Load(
        AD_UNIT_ID(), engine::sdk::ScreenOrientation::Portrait,
        [self, callback = std::move(callback)](std::shared_ptr<engine::sdk::AppOpenAd> loaded,
                                               std::optional<engine::sdk::LoadAdError> error) {
            if (error || !loaded) {
                engine::Log::Info("Failed to load the ad. (reason: " +
                                  (error ? error->GetMessage() : std::string("no ad")) + ")");
                return;
            }
            if (!self) return;
            self->ad = loaded;
            self->RegisterAdEvents(loaded);
            if (callback) callback();
        });
}

void AppOpenAdManager::RegisterAdEvents(const std::shared_ptr<engine::sdk::AppOpenAd>& loaded) {
    engine::Ref<AppOpenAdManager> self = this;
    loaded->OnAdPaid += [](engine::sdk::AdValue v) {
        engine::Log::Info("App open ad paid " + std::to_string(v.valueMicros) + " " +
                          v.currencyCode + ".");
    };
    loaded->OnAdImpressionRecorded += [self] {
        engine::Log::Info("App open ad recorded an impression.");
        if (!self) return;
        LogOpenApp(Feature_ADS_OPEN_APP::STATUS_RESULT::_success, self->adsPosition);
        AppsflyerHelper::Log(AppsflyerHelper::eventId::af_ads_open_app);
        self->RunShowCallback();
    };
    loaded->OnAdClicked += [] { engine::Log::Info("App open ad was clicked."); };
    loaded->OnAdFullScreenContentOpened += [self] {
        engine::Log::Info("App open ad full screen content opened.");
        if (self) self->isShowingAd = true;
    };
    loaded->OnAdFullScreenContentClosed += [self] {
        engine::Log::Info("App open ad full screen content closed.");
        if (!self) return;
        self->ad = nullptr;
        self->isShowingAd = false;
        self->LoadAd();
        self->RunShowCallback();
    };
    loaded->OnAdFullScreenContentFailed += [self](std::optional<engine::sdk::AdError> error) {
        engine::Log::Error("App open ad failed to open full screen content with error : " +
                           (error ? error->ToString() : std::string()));
        if (!self) return;
        self->ad = nullptr;
        self->LoadAd();
        LogOpenApp(Feature_ADS_OPEN_APP::STATUS_RESULT::_fail, self->adsPosition);
        self->RunShowCallback();
    };
}

void AppOpenAdManager::RunShowCallback() {
    // Copied: the callback may start another show that replaces it.
    if (std::function<void()> cb = callbackShowAds) cb();
}

void AppOpenAdManager::ShowAdIfAvailable(std::function<void()> callback) {
    GameConfig* config = DataManager::gameConfig();
    if (!config || !config->isShowAOA) {
        if (callback) callback();
        return;
    }
    if (!IsAdAvailable()) {
        LoadAd();
        return;
    }
    if (isShowingAd) return;
    callbackShowAds = std::move(callback);
    const engine::sdk::WallTime now = DeviceClock::Now();
    std::shared_ptr<engine::sdk::AppOpenAd> showing = ad;
    showing->Show();
    engine::Log::Info("[AOA] is show: " + DeviceClock::FormatLocal(now));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - startLoad).count();
    engine::Log::Info("[AOA] time to show: " + std::to_string(static_cast<double>(ms) * 0.001));
}

void AppOpenAdManager::CheckThenShow() {
    adsPosition = "application_pause";
    ShowAdIfAvailable();
}

void AppOpenAdManager::OnApplicationPause(bool paused) {
    if (paused) {
        pauseTime = DeviceClock::Now();
        return;
    }
    if (skipOnApplicationPause) {
        skipOnApplicationPause = false;
        return;
    }
    const double away = std::chrono::duration<double>(DeviceClock::Now() - pauseTime).count();
    GameConfig* config = DataManager::gameConfig();
    if (config && away >= config->timePlayToShowAds && !AdsManager::isShowCheckAOA) CheckThenShow();
    AdsManager::isShowCheckAOA = false;
}
