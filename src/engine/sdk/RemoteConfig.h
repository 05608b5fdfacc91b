// The remote-configuration service: defaults, fetch, last fetch status, activate, read as text.
// The stand-in fetches "remote_config.json" from the data folder (a flat JSON object of key to
// value), or the same document from the http:// address of --remote-config. A fetch that fails
// or times out changes nothing: reads keep answering with the defaults.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine::sdk {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class ValueSource { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };

struct ConfigValue {
    std::string text;  // the value as text ("" for a key nobody knows)
    ValueSource source = ValueSource::StaticValue;
    std::string StringValue() const { return text; }
};

using ConfigDefault = std::variant<std::string, long long, double, bool>;

class IRemoteConfig {
  public:
    virtual ~IRemoteConfig() = default;
    virtual void SetDefaults(const std::map<std::string, ConfigDefault>& defaults) = 0;
    // Fetches, ignoring any cached copy older than `cacheSeconds`; `done` runs on the main
    // thread once the fetch has succeeded, failed or timed out.
    virtual void FetchAsync(double cacheSeconds, std::function<void()> done) = 0;
    virtual LastFetchStatus lastFetchStatus() const = 0;
    // Makes the last fetched values the ones GetValue answers with.
    virtual void ActivateAsync() = 0;
    virtual ConfigValue GetValue(const std::string& key) const = 0;
};

class RemoteConfig {
  public:
    static constexpr const char* kFileName = "remote_config.json";
    static IRemoteConfig& Sdk();
    static void Install(IRemoteConfig* sdk);
    // Forgets defaults, fetched and active values (a fresh process).
    static void Reset();
};

}  // namespace engine::sdk
