// Gateway to the analytics SDK and the remote-configuration service.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "services/FirebaseEvents.h"

class FirebaseManager : public engine::Behaviour {
  public:
    // The live component, or null when the scene has none.
    static FirebaseManager* Instance();

    // Starts analytics and remote configuration; `onDone` runs once the configuration is in.
    void Init(std::function<void()> onDone = {});

    // Sends a parameterless analytics event with this name.
    void LogEvent(const std::string& eventName);
    // Sends an event record: its first field names the event, the others are parameters.
    void LogEvent(const Feature_LEVEL_STATUS& record);
    void LogEvent(const Feature_SESSION_START& record);
    void LogEvent(const Feature_SESSION_END& record);

    void Awake() override;
    void OnDestroy() override;
};
