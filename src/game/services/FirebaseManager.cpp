// The analytics and remote-configuration gateway.
#include "game/services/FirebaseManager.h"

#include <charconv>
#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/SdkRuntime.h"
#include "game/data/DataManager.h"

PW_REGISTER_COMPONENT(FirebaseManager);

namespace {

constexpr const char* kTag = "[Firebase] ";

engine::Ref<FirebaseManager> g_instance;
void ResetStatics() {
    g_instance.reset();
    FirebaseManager::OnDataLoaded = nullptr;
}
[[maybe_unused]] const bool kResetRegistered = [] {
    engine::RegisterStaticReset(&ResetStatics);
    return true;
}();

// The data manager starts analytics once the save is read; it cannot see this gateway, so the
// gateway hands it the start-up.
void StartLiveAnalytics() {
    if (FirebaseManager* analytics = FirebaseManager::Instance()) analytics->Init();
}
void InstallAnalyticsStart() {
    DataManager::startAnalytics = &StartLiveAnalytics;
}
[[maybe_unused]] const bool kAnalyticsStartInstalled = [] {
    InstallAnalyticsStart();
    engine::RegisterStaticReset(&InstallAnalyticsStart);
    return true;
}();

std::optional<int> WholeNumber(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

FirebaseManager* FirebaseManager::Instance() {
    FirebaseManager* f = g_instance.get();
    return f && !f->destroying() ? f : nullptr;
}

void FirebaseManager::SetInstance(FirebaseManager* manager) {
    g_instance = manager;
}

void FirebaseManager::Awake() {
    if (Instance() && Instance() != this) {
        engine::Destroy(gameObject());
        return;
    }
    g_instance = this;
    engine::sdk::SdkRuntime::EnsureInstalled();
    parameterName_.clear();
    parameterValue_.clear();
}

void FirebaseManager::OnDestroy() {
    if (g_instance.get() == this) g_instance.reset();
}

void FirebaseManager::Init(std::function<void()> complete) {
    OnDataLoaded = std::move(complete);
    if (DataManager::isSetupRemoteConfig()) {
        ReportCompletion();
    } else {
        engine::sdk::RemoteConfig::Sdk().SetDefaults({{"rating_config", 0LL},
                                                      {"time_show_ad", 20LL},
                                                      {"is_show_aoa", 1LL},
                                                      {"level_show_ad", 3LL}});
    }
    engine::Ref<FirebaseManager> self = this;
    engine::sdk::Analytics::Sdk().CheckAndFixDependenciesAsync(
        [self](engine::sdk::DependencyStatus status) {
            // The SDK's worker thread: only the ready flag and the start of the fetch.
            FirebaseManager* me = self.get();
            if (status != engine::sdk::DependencyStatus::Available) {
                engine::sdk::MainThreadDispatcher::Enqueue([status] {
                    engine::Log::Error(std::string(kTag) +
                                       "Could not resolve all Firebase dependencies: " +
                                       engine::sdk::DependencyStatusName(status));
                    ReportCompletion();
                });
                return;
            }
            if (me) me->firebaseIsReady_ = true;
            engine::sdk::MainThreadDispatcher::Enqueue([self] {
                if (self && !DataManager::isSetupRemoteConfig()) self->Fetch();
            });
        });
}

void FirebaseManager::Fetch() {
    engine::Ref<FirebaseManager> self = this;
    engine::sdk::RemoteConfig::Sdk().FetchAsync(0, [self] {
        if (self) self->FetchComplete();
    });
}

void FirebaseManager::FetchComplete() {
    auto& rc = engine::sdk::RemoteConfig::Sdk();
    if (rc.lastFetchStatus() == engine::sdk::LastFetchStatus::Success) {
        rc.ActivateAsync();
        DataManager::SetIsSetupRemoteConfig(true);
    }
    if (GameConfig* config = DataManager::gameConfig()) {
        ApplyRemoteValues(*config);
        engine::Log::Info(std::string(kTag) +
                          "TimeShowAds: " + std::to_string(config->timePlayToShowAds));
        engine::Log::Info(std::string(kTag) +
                          "LevelShowAds: " + std::to_string(config->levelPlayToShowAds));
    }
    ReportCompletion();
}

void FirebaseManager::ApplyRemoteValues(GameConfig& config) {
    auto& rc = engine::sdk::RemoteConfig::Sdk();
    auto malformed = [](const char* key, const std::string& text) {
        engine::Log::Warning(std::string(kTag) + "remote value \"" + key + "\" = '" + text +
                             "' is not a whole number; it and the keys after it keep their values");
    };
    // Order matters: a malformed value stops the reading, the keys after it keep their values.
    std::string text = rc.GetValue("time_show_ad").StringValue();
    if (!text.empty()) {
        auto v = WholeNumber(text);
        if (!v) return malformed("time_show_ad", text);
        config.timePlayToShowAds = *v;
    }
    text = rc.GetValue("rating_config").StringValue();
    auto rate = WholeNumber(text);
    if (!rate) return malformed("rating_config", text);
    config.isShowRate = *rate == 1;
    text = rc.GetValue("is_show_aoa").StringValue();
    auto aoa = WholeNumber(text);
    if (!aoa) return malformed("is_show_aoa", text);
    config.isShowAOA = *aoa == 1;
    text = rc.GetValue("level_show_ad").StringValue();
    if (!text.empty()) {
        auto v = WholeNumber(text);
        if (!v) return malformed("level_show_ad", text);
        config.levelPlayToShowAds = *v;
    }
}

void FirebaseManager::ReportCompletion() {
    if (OnDataLoaded) OnDataLoaded();
}

void FirebaseManager::LogEvent(const std::string& eventName) {
    engine::sdk::Analytics::Sdk().LogEvent(eventName);
}

void FirebaseManager::LogFields(const EventFields& fields) {
    if (!firebaseIsReady_) return;
    parameterName_.clear();
    parameterValue_.clear();
    for (const auto& [name, value] : fields) {
        if (!value || *value == _null) continue;
        parameterName_.push_back(name);
        parameterValue_.push_back(*value);
    }
    if (parameterName_.empty()) return;
    std::vector<engine::sdk::AnalyticsParameter> params;
    for (size_t i = 1; i < parameterName_.size(); ++i)
        params.push_back({parameterName_[i], parameterValue_[i]});
    engine::sdk::Analytics::Sdk().LogEvent(parameterValue_[0], params);
}
