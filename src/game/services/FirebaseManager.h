// Gateway to the analytics SDK and the remote-configuration service: registers the defaults
// of the four remote keys, waits for the SDK, fetches and copies the values into GameConfig,
// and turns event records into analytics events.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/services/FirebaseEvents.h"

struct GameConfig;

class FirebaseManager : public engine::Behaviour {
  public:
    // Text of a field value that is left out of an event.
    static constexpr const char* _null = "NONE";

    // The live component, or null when the scene has none.
    static FirebaseManager* Instance();
    static void SetInstance(FirebaseManager* manager);

    // Completion given to Init; runs once the remote values are in (or could not be).
    static inline std::function<void()> OnDataLoaded;

    // Starts analytics and remote configuration; `complete` runs once the configuration is in.
    void Init(std::function<void()> complete = {});

    // Sends a parameterless analytics event with this name (whether or not the SDK is ready).
    void LogEvent(const std::string& eventName);
    // Sends an event record: its first field names the event, the others are parameters. Dropped
    // until the SDK is ready.
    template <class Record>
    requires requires(const Record& r) { r.Fields(); }
    void LogEvent(const Record& record) { LogFields(record.Fields()); }

    bool firebaseIsReady() const { return firebaseIsReady_.load(); }
    // The scratch lists of the last event built.
    const std::vector<std::string>& parameterName() const { return parameterName_; }
    const std::vector<std::string>& parameterValue() const { return parameterValue_; }

    // Reads the four remote keys into `config` by their rules, stopping at a malformed one.
    static void ApplyRemoteValues(GameConfig& config);

    void Awake() override;
    void OnDestroy() override;

  private:
    void LogFields(const EventFields& fields);
    void Fetch();
    void FetchComplete();
    static void ReportCompletion();

    std::atomic<bool> firebaseIsReady_{false};
    std::vector<std::string> parameterName_, parameterValue_;
};
