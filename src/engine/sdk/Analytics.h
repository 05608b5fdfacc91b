// The analytics SDK as the game needs it: the dependency check and events with parameters.
// The desktop, headless and web stand-in appends each event to "analytics.jsonl" in the data
// folder: {"time": ..., "event": name, "params": {name: value, ...}} in parameter order.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine::sdk {

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7
};
const char* DependencyStatusName(DependencyStatus s);

// One named event parameter: text, or a number (the revenue event sends a double).
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double, long long> value;
};

class IAnalytics {
  public:
    virtual ~IAnalytics() = default;
    // Checks (and would fix) the SDK's dependencies; answers on a worker thread of the SDK.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(const std::string& name,
                          const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void LogEvent(const std::string& name) = 0;
};

class Analytics {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";
    // The installed SDK (the stand-in unless a port installed another).
    static IAnalytics& Sdk();
    static void Install(IAnalytics* sdk);
    // What the stand-in's dependency check answers (tests simulate a broken install).
    static void SetSimulatedDependencyStatus(DependencyStatus status);
    static void Reset();
};

}  // namespace engine::sdk
