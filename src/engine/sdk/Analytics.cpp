// The analytics stand-in: dependency check off the main thread, events as JSON lines.
#include "engine/sdk/Analytics.h"

#include <atomic>

#include "engine/sdk/JsonLines.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "engine/sdk/SdkRuntime.h"

namespace engine::sdk {
namespace {

std::atomic<DependencyStatus> g_simulatedStatus{DependencyStatus::Available};

class JsonLinesAnalytics final : public IAnalytics {
  public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
        SdkRuntime::EnsureInstalled();
        const DependencyStatus status = g_simulatedStatus.load();
        // The real SDK answers from its own thread, one frame or more later.
        // The delivery owns its callback: where work off the main thread is queued for a later
        // frame (builds without threads), this queued action is gone by the time it runs.
        MainThreadDispatcher::Enqueue([done = std::move(done), status]() mutable {
            RunOffMainThread([done = std::move(done), status] {
                if (done) done(status);
            });
        });
    }
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override {
        nlohmann::ordered_json line;
        line["event"] = name;
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const AnalyticsParameter& p : parameters)
            std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        line["params"] = std::move(params);
        AppendJsonLine(Analytics::kFileName, line);
    }
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
};

JsonLinesAnalytics g_standIn;
IAnalytics* g_sdk = &g_standIn;

}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

IAnalytics& Analytics::Sdk() {
    return *g_sdk;
}

void Analytics::Install(IAnalytics* sdk) {
    g_sdk = sdk ? sdk : &g_standIn;
}

void Analytics::SetSimulatedDependencyStatus(DependencyStatus status) {
    g_simulatedStatus = status;
}

void Analytics::Reset() {
    g_simulatedStatus = DependencyStatus::Available;
}

}  // namespace engine::sdk
