// The remote-configuration stand-in: a data-folder file or a small HTTP fetch.
#include "engine/sdk/RemoteConfig.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/sdk/DamagedFile.h"
#include "engine/sdk/HttpGet.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "engine/sdk/Reachability.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonText.h"

namespace engine::sdk {
namespace {

std::string ValueText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_null()) return "";
    return v.dump();  // numbers in their JSON spelling
}

// Parses a fetched document; nullopt with `why` when it is not a flat object of values.
std::optional<std::map<std::string, std::string>> ParseDocument(const std::string& text,
                                                                std::string& why) {
    nlohmann::json doc = ParseJson(text, why);
    if (doc.is_discarded()) return std::nullopt;
    if (!doc.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.value().is_object() || it.value().is_array()) {
            why = "the value of \"" + it.key() + "\" is not a plain value";
            return std::nullopt;
        }
        values[it.key()] = ValueText(it.value());
    }
    return values;
}

class StandInRemoteConfig final : public IRemoteConfig {
  public:
    void SetDefaults(const std::map<std::string, ConfigDefault>& defaults) override {
        defaults_.clear();
        for (const auto& [key, value] : defaults)
            defaults_[key] = std::visit(
                [](const auto& v) -> std::string {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::string>)
                        return v;
                    else if constexpr (std::is_same_v<V, bool>)
                        return v ? "true" : "false";
                    else
                        return nlohmann::json(v).dump();
                },
                value);
    }

    void FetchAsync(double /*cacheSeconds: nothing is cached*/,
                    std::function<void()> done) override {
        SdkRuntime::EnsureInstalled();
        status_ = LastFetchStatus::Pending;
        pendingDone_ = std::move(done);
        const std::string& url = SdkRuntime::Settings().remoteConfigUrl;
        if (Reachability::IsOffline()) {
            Finish(std::nullopt, "the device is offline");
        } else if (!url.empty()) {
            http_ = HttpGet::Start(url, SdkRuntime::Settings().remoteConfigTimeoutSeconds);
            source_ = url;
        } else {
            FetchFile();
        }
    }

    LastFetchStatus lastFetchStatus() const override { return status_; }

    void ActivateAsync() override {
        if (fetched_) active_ = *fetched_;
    }

    ConfigValue GetValue(const std::string& key) const override {
        if (auto it = active_.find(key); it != active_.end())
            return {it->second, ValueSource::RemoteValue};
        if (auto it = defaults_.find(key); it != defaults_.end())
            return {it->second, ValueSource::DefaultValue};
        return {};
    }

    void Tick() {
        if (!http_ || !http_->Poll()) return;
        std::unique_ptr<HttpGet> done = std::move(http_);
        if (!done->ok()) return Finish(std::nullopt, done->error());
        std::string why;
        auto values = ParseDocument(done->body(), why);
        Finish(values, why);
    }

    void Reset() { *this = StandInRemoteConfig(); }

  private:
    void FetchFile() {
        const std::filesystem::path file = DataFolder::Join(RemoteConfig::kFileName);
        source_ = file.string();
        ServiceFile read = ReadServiceFile(file, "RemoteConfig");
        if (read.state != ServiceFile::State::Text)
            return Finish(std::nullopt, read.state == ServiceFile::State::Missing
                                            ? "no such file"
                                            : "the file cannot be used");
        std::string why;
        auto values = ParseDocument(read.text, why);
        if (!values) MoveDamagedAside(file, "RemoteConfig", why);
        Finish(values, why);
    }

    void Finish(std::optional<std::map<std::string, std::string>> values, const std::string& why) {
        if (values) {
            fetched_ = std::move(values);
            status_ = LastFetchStatus::Success;
        } else {
            status_ = LastFetchStatus::Failure;
            Log::Warning("[RemoteConfig] fetch from " + (source_.empty() ? "nowhere" : source_) +
                         " failed: " + why + "; keeping the defaults");
        }
        // The answer reaches the caller on the main thread, in a later frame.
        if (pendingDone_) MainThreadDispatcher::Enqueue(std::move(pendingDone_));
        pendingDone_ = nullptr;
    }

    std::map<std::string, std::string> defaults_, active_;
    std::optional<std::map<std::string, std::string>> fetched_;
    LastFetchStatus status_ = LastFetchStatus::Pending;
    std::unique_ptr<HttpGet> http_;
    std::string source_;
    std::function<void()> pendingDone_;
};

StandInRemoteConfig g_standIn;
IRemoteConfig* g_sdk = &g_standIn;

}  // namespace

IRemoteConfig& RemoteConfig::Sdk() {
    return *g_sdk;
}

void RemoteConfig::Install(IRemoteConfig* sdk) {
    g_sdk = sdk ? sdk : &g_standIn;
}

void RemoteConfig::Reset() {
    g_standIn.Reset();
}

void TickRemoteConfig() {
    g_standIn.Tick();
}

}  // namespace engine::sdk
