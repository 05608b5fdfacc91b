// Attribution events and their stored counters.
#include "game/services/AppsflyerHelper.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/Attribution.h"
#include "engine/storage/Prefs.h"
#include "game/services/EnumText.h"

PW_REGISTER_COMPONENT(AppsflyerHelper);

namespace {

constexpr AppsflyerHelper::eventId kAllEvents[] = {
    AppsflyerHelper::eventId::af_reward_video, AppsflyerHelper::eventId::af_inter_ads,
    AppsflyerHelper::eventId::af_ads_open_app, AppsflyerHelper::eventId::pass_level_15};

engine::Ref<AppsflyerHelper> g_instance;
std::string g_tag;
std::optional<std::map<AppsflyerHelper::eventId, int>> g_counters;
void ResetStatics() {
    g_instance.reset();
    g_tag.clear();
    g_counters.reset();
}
[[maybe_unused]] const bool kResetRegistered = [] {
    engine::RegisterStaticReset(&ResetStatics);
    return true;
}();

}  // namespace

AppsflyerHelper* AppsflyerHelper::instance() {
    return g_instance.get();
}

const std::string& AppsflyerHelper::TAG() {
    return g_tag;
}

const std::optional<std::map<AppsflyerHelper::eventId, int>>& AppsflyerHelper::eventDic() {
    return g_counters;
}

void AppsflyerHelper::Awake() {
    g_instance = this;
    g_tag = "[" + gameObject()->name() + "] ";
    // Counted from the stored values, so a restart continues the counts.
    LoadEvent();
}

void AppsflyerHelper::Start() {
    try {
        engine::sdk::Attribution::Sdk().SetIsDebug(false);
    } catch (const std::exception& e) {
        engine::Log::Error(g_tag + " Init Exception: " + e.what());
    }
}

void AppsflyerHelper::OnDestroy() {
    if (g_instance.get() == this) g_instance.reset();
}

int AppsflyerHelper::SetEvent(eventId id, bool autoSave) {
    if (!g_counters) return 0;
    auto it = g_counters->find(id);
    if (it == g_counters->end()) return 0;
    const int count = ++it->second;
    if (autoSave) {
        engine::Prefs::SetInt(EnumText(id), count);
        engine::Prefs::Save();
    }
    return count;
}

void AppsflyerHelper::Log(eventId id) {
    if (!g_instance && !g_counters) return;
    try {
        const int count = SetEvent(id, true);
        const std::string name = EnumText(id);
        engine::sdk::Attribution::Sdk().SendEvent(name, {{name, std::to_string(count)}});
        engine::Log::Info(g_tag + "Log " + name + " " + std::to_string(count));
    } catch (const std::exception& e) {
        engine::Log::Error(g_tag + "Log " + e.what());
    }
}

void AppsflyerHelper::LoadEvent() {
    std::map<eventId, int> table;
    for (eventId id : kAllEvents)
        table[id] = engine::Prefs::GetInt(EnumText(id), 0);
    g_counters = std::move(table);
}

void AppsflyerHelper::SaveEvent() {
    if (!g_counters) return;
    for (const auto& [id, count] : *g_counters)
        engine::Prefs::SetInt(EnumText(id), count);
    engine::Prefs::Save();
}
