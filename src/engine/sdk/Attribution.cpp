// The attribution stand-in: events as JSON lines; in debug mode each event is also logged.
#include "engine/sdk/Attribution.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/sdk/JsonLines.h"

namespace engine::sdk {
namespace {

class JsonLinesAttribution final : public IAttribution {
  public:
    void SetIsDebug(bool debug) override { debug_ = debug; }
    bool isDebug() const override { return debug_; }
    void SendEvent(const std::string& name,
                   const std::map<std::string, std::string>& values) override {
        nlohmann::ordered_json line;
        line["event"] = name;
        line["values"] = nlohmann::ordered_json::object();
        for (const auto& [key, text] : values)
            line["values"][key] = text;
        AppendJsonLine(Attribution::kFileName, line);
        if (debug_) Log::Info("[Attribution] " + line.dump());
    }
    void Reset() { debug_ = false; }

  private:
    std::atomic<bool> debug_{false};
};

JsonLinesAttribution g_standIn;
IAttribution* g_sdk = &g_standIn;

}  // namespace

IAttribution& Attribution::Sdk() {
    return *g_sdk;
}

void Attribution::Install(IAttribution* sdk) {
    g_sdk = sdk ? sdk : &g_standIn;
}

void Attribution::Reset() {
    g_standIn.Reset();
}

}  // namespace engine::sdk
