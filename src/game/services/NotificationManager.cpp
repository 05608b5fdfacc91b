// Reminder notifications.
#include "game/services/NotificationManager.h"

#include <algorithm>
#include <exception>

#include "game/data/DataManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "game/services/Mobile_Notification.h"

PW_REGISTER_COMPONENT(NotificationManager);

namespace {

constexpr const char* kChannelId = "LocalPush";

engine::Ref<NotificationManager> g_instance;
void ResetStatics() {
    g_instance.reset();
    NotificationManager::normalCotent.clear();
    NotificationManager::dailyrewardCotent.clear();
    NotificationManager::NotificationChannel = {};
}
[[maybe_unused]] const bool kResetRegistered = [] {
    engine::RegisterStaticReset(&ResetStatics);
    return true;
}();

std::string ReplacePlaceholder(std::string text, const std::string& value) {
    const size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

void NotificationManager::Fields(engine::FieldList<NotificationManager>& f) {
    f.Add("dontDestroyOnLoad", &NotificationManager::dontDestroyOnLoad);
}

NotificationManager* NotificationManager::instance() {
    return g_instance.get();
}

void NotificationManager::SetInstance(NotificationManager* manager) {
    g_instance = manager;
}

void NotificationManager::Awake() {
    try {
        if (!g_instance) g_instance = this;
        // One scene per run: the object already lives as long as the app.
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

void NotificationManager::Start() {
    Initialize();
    normalCotent = {Mobile_Notification::content_1, Mobile_Notification::content_2,
                    Mobile_Notification::content_3};
    dailyrewardCotent = {Mobile_Notification::content_1, Mobile_Notification::content_3};
}

std::string NotificationManager::Translated(const std::string& english) {
    static constexpr std::pair<const char*, const char*> kKeys[] = {
        {Mobile_Notification::content_1, "Notify_1"},
        {Mobile_Notification::content_2, "Notify_2"},
        {Mobile_Notification::content_3, "Notify_3"},
    };
    for (const auto& [text, key] : kKeys) {
        if (english != text) continue;
        // Without the tables (or the key) the game's own English text is the reminder.
        if (!engine::Localization::HasKey(key) ||
            engine::Localization::CurrentLanguage().empty())
            return english;
        return engine::Localization::Translate(key);
    }
    return english;
}

void NotificationManager::OnDestroy() {
    if (g_instance.get() == this) g_instance.reset();
}

void NotificationManager::Initialize() {
    auto& api = engine::sdk::Notifications::Sdk();
    api.Initialize();
    engine::sdk::NotificationChannel c;
    c.Id = kChannelId;
    c.Name = "Default Channel";
    c.Description = "Generic notifications";
    c.importance = engine::sdk::Importance::Default;
    c.CanBypassDnd = false;
    c.CanShowBadge = false;
    c.EnableLights = false;
    c.EnableVibration = true;
    c.lockScreenVisibility = engine::sdk::LockScreenVisibility::Private;
    NotificationChannel = c;
    api.RegisterNotificationChannel(c);
    api.CancelAllScheduledNotifications();
}

void NotificationManager::SetupLocalPush() {
    SetupPushNotify(Mobile_Notification::D1_Push_Id, 1, 8, 0);
    SetupPushNotify(Mobile_Notification::D3_Push_Id, 3, 8, 0);
    SetupPushNotify(Mobile_Notification::D7_Push_Id, 7, 8, 0);
}

engine::sdk::WallTime NotificationManager::FireTime(engine::sdk::WallTime now, int days, int hours,
                                                    int minutes) {
    // By the calendar: adding 24-hour steps would put the reminder at 7:00 or 9:00 after a
    // daylight-saving change.
    return engine::sdk::DeviceClock::LocalDatePlus(now, days, hours, minutes);
}

void NotificationManager::SetupPushNotify(int notificationId, int days, int hours, int minutes) {
    const std::vector<std::string>& texts =
        notificationId == Mobile_Notification::Daily_Push_Id ? dailyrewardCotent : normalCotent;
    if (texts.empty()) {
        engine::Log::Warning("[Notify] no texts yet for " + std::to_string(notificationId));
        return;
    }
    // Every entry gets a fresh random key; the smallest key wins (an even choice).
    size_t chosen = 0;
    float best = 2;
    for (size_t i = 0; i < texts.size(); ++i) {
        const float key = engine::Random::value();
        if (key < best) {
            best = key;
            chosen = i;
        }
    }
    const StageData* stage = DataManager::CurrentStage();
    engine::sdk::LocalNotification n;
    n.Title = engine::Application::productName();
    n.Text = ReplacePlaceholder(Translated(texts[chosen]), std::to_string(stage ? stage->index : 0));
    n.SmallIcon = "icon_0";
    n.LargeIcon = "icon_1";
    n.FireTime = FireTime(engine::sdk::DeviceClock::Now(), days, hours, minutes);
    const std::string when = engine::sdk::DeviceClock::FormatLocal(n.FireTime);
    auto& api = engine::sdk::Notifications::Sdk();
    const engine::sdk::NotificationStatus status = api.CheckScheduleStatus(notificationId);
    switch (status) {
        case engine::sdk::NotificationStatus::Unknown:
            api.SendNotificationWithExplicitID(n, kChannelId, notificationId);
            engine::Log::Warning("[Notify] SendWithExplicitID " + std::to_string(notificationId) +
                                 ": " + n.Text + " " + when);
            break;
        case engine::sdk::NotificationStatus::Scheduled:
            api.UpdateScheduledNotification(notificationId, n, kChannelId);
            engine::Log::Warning("[Notify] UpdateScheduled " + std::to_string(notificationId) +
                                 ": " + n.Text + " " + when);
            break;
        default:
            engine::Log::Warning("[Notify] Status of " + std::to_string(notificationId) + ": " +
                                 engine::sdk::NotificationStatusName(status));
            break;
    }
}
