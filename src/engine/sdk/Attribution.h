// The attribution SDK as the game needs it: the debug switch and in-app events with text values.
// The stand-in appends each event to "attribution.jsonl" in the data folder:
// {"time": ..., "event": name, "values": {key: text, ...}}.
#pragma once

#include <map>
#include <string>

namespace engine::sdk {

class IAttribution {
  public:
    virtual ~IAttribution() = default;
    virtual void SetIsDebug(bool debug) = 0;
    virtual bool isDebug() const = 0;
    virtual void SendEvent(const std::string& name,
                           const std::map<std::string, std::string>& values) = 0;
};

class Attribution {
  public:
    static constexpr const char* kFileName = "attribution.jsonl";
    static IAttribution& Sdk();
    static void Install(IAttribution* sdk);
    static void Reset();
};

}  // namespace engine::sdk
