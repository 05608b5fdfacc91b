// Attribution events with per-event counters kept in the preferences store, so the counts
// survive a restart (they are loaded when the component is created).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

class AppsflyerHelper : public engine::Behaviour {
  public:
    // The value's name is the attribution event's name and its counter's preferences key.
    enum class eventId : std::int32_t {
        af_reward_video = 0,
        af_inter_ads = 1,
        af_ads_open_app = 2,
        pass_level_15 = 3,
    };

    static AppsflyerHelper* instance();
    static const std::string& TAG();
    // The counters; none until loaded.
    static const std::optional<std::map<eventId, int>>& eventDic();

    // Sends one attribution event carrying its new count.
    static void Log(eventId id);
    // Adds one to the event's counter (stored at once with `autoSave`); 0 without a table.
    static int SetEvent(eventId id, bool autoSave);
    // Builds the counter table from the preferences store.
    static void LoadEvent();
    // Writes every counter to the preferences store.
    static void SaveEvent();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

PW_ENUM_NAMES(AppsflyerHelper::eventId, {"af_reward_video", 0}, {"af_inter_ads", 1},
              {"af_ads_open_app", 2}, {"pass_level_15", 3});
