// The local-notifications stand-in with its schedule file.
#include "engine/sdk/Notifications.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/sdk/DamagedFile.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonText.h"

namespace engine::sdk {
namespace {

// The schedule's writes run beside the frames: a level win changes the schedule (cancel, then
// the reminders again), and two flushes to the disk per write would stall the frame it happens
// in. A function-local static, so it outlives the stand-in and drains its queue at exit.
BackgroundWriter& ScheduleWriter() {
    static BackgroundWriter writer;
    return writer;
}

long long ToSeconds(WallTime t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}
WallTime FromSeconds(long long s) {
    return WallTime(std::chrono::seconds(s));
}

// Times as seconds since 1970 must convert to the clock's nanoseconds without overflow, which
// holds for about 285 years either way: far more than a reminder needs.
constexpr long long kMaxSeconds = 9'000'000'000LL;

// An integer member within [low, high]; a fraction, a text or a value out of range is damage.
long long WholeNumber(const nlohmann::json& j, const char* key, long long low, long long high) {
    const nlohmann::json& v = j.at(key);
    if (!v.is_number_integer() ||
        (v.is_number_unsigned() &&
         v.get<unsigned long long>() > static_cast<unsigned long long>(high)))
        throw std::out_of_range(std::string("\"") + key + "\" is not a whole number in range");
    const long long n = v.get<long long>();
    if (n < low || n > high)
        throw std::out_of_range(std::string("\"") + key + "\" is out of range");
    return n;
}

class StandInNotifications final : public INotifications {
  public:
    void Initialize() override {
        SdkRuntime::EnsureInstalled();
        if (initialized_) return;
        initialized_ = true;
        LoadSchedule();
    }

    void RegisterNotificationChannel(const NotificationChannel& channel) override {
        if (!initialized_) return;
        channels_[channel.Id] = channel;
    }

    void CancelAllScheduledNotifications() override {
        if (!initialized_) return;
        // Delivered ones stay in the tray (their status stays Delivered); scheduled ones go.
        std::erase_if(entries_, [](const Notifications::Entry& e) { return !e.delivered; });
        SaveSchedule();
    }

    NotificationStatus CheckScheduleStatus(int id) const override {
        if (!initialized_) return NotificationStatus::Unavailable;
        for (const auto& e : entries_)
            if (e.id == id)
                return e.delivered ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
        return NotificationStatus::Unknown;
    }

    void SendNotificationWithExplicitID(const LocalNotification& n, const std::string& channelId,
                                        int id) override {
        if (!Usable(channelId)) return;
        std::erase_if(entries_, [id](const Notifications::Entry& e) { return e.id == id; });
        entries_.push_back({id, channelId, n, false});
        SaveSchedule();
    }

    void UpdateScheduledNotification(int id, const LocalNotification& n,
                                     const std::string& channelId) override {
        if (!Usable(channelId)) return;
        for (auto& e : entries_)
            if (e.id == id && !e.delivered) {
                e.channel = channelId;
                e.notification = n;
                SaveSchedule();
                return;
            }
        Log::Warning("[Notifications] nothing scheduled under id " + std::to_string(id));
    }

    void Tick() {
        HandOverSchedule();
        if (!initialized_) return;
        const WallTime now = DeviceClock::Now();
        bool changed = false;
        for (auto& e : entries_) {
            if (e.delivered || e.notification.FireTime > now) continue;
            e.delivered = true;
            changed = true;
            ShowNotificationBanner(e.notification.Title, e.notification.Text);
        }
        if (changed) SaveSchedule();
    }

    // Hands a changed schedule to the writer: once per frame however many changes it had.
    void HandOverSchedule() {
        if (dirty_) {
            dirty_ = false;
            ScheduleWriter().Write(DataFolder::Join(Notifications::kFileName), ScheduleText());
        }
        for (const std::string& error : ScheduleWriter().TakeFailures())
            Log::Error("[Notifications] cannot save the schedule: " + error);
    }

    void Flush() {
        HandOverSchedule();
        ScheduleWriter().Flush();
        for (const std::string& error : ScheduleWriter().TakeFailures())
            Log::Error("[Notifications] cannot save the schedule: " + error);
    }

    std::vector<Notifications::Entry> entries() const { return entries_; }
    // The schedule of the world being torn down reaches the disk before the next one reads it.
    void Reset() {
        Flush();
        *this = StandInNotifications();
    }

  private:
    bool Usable(const std::string& channelId) const {
        if (!initialized_) {
            Log::Warning("[Notifications] used before Initialize");
            return false;
        }
        if (!channels_.contains(channelId)) {
            Log::Warning("[Notifications] unknown channel \"" + channelId + "\"");
            return false;
        }
        return true;
    }

    void LoadSchedule() {
        entries_.clear();
        const std::filesystem::path file = DataFolder::Join(Notifications::kFileName);
        ServiceFile read = ReadServiceFile(file, "Notifications");
        keptInPlace_ = read.protectedInPlace();
        if (read.state != ServiceFile::State::Text) return;
        std::string why;
        nlohmann::json doc = ParseJson(read.text, why);
        if (!why.empty()) {
            // the parse says why
        } else if (!doc.is_object() || !doc.contains("notifications") ||
                   !doc["notifications"].is_array()) {
            why = "not a schedule document";
        } else {
            try {
                for (const auto& j : doc["notifications"]) {
                    Notifications::Entry e;
                    e.id = static_cast<int>(WholeNumber(j, "id", -(1LL << 31), (1LL << 31) - 1));
                    e.channel = j.at("channel").get<std::string>();
                    e.notification.Title = j.at("title").get<std::string>();
                    e.notification.Text = j.at("text").get<std::string>();
                    e.notification.SmallIcon = j.value("smallIcon", "");
                    e.notification.LargeIcon = j.value("largeIcon", "");
                    e.notification.FireTime =
                        FromSeconds(WholeNumber(j, "fireTime", -kMaxSeconds, kMaxSeconds));
                    e.notification.RepeatIntervalSeconds =
                        j.contains("repeatSeconds")
                            ? WholeNumber(j, "repeatSeconds", 0, kMaxSeconds)
                            : 0;
                    e.delivered = j.value("delivered", false);
                    entries_.push_back(std::move(e));
                }
            } catch (const std::exception& ex) {
                why = ex.what();
                entries_.clear();
            }
        }
        if (!why.empty())
            keptInPlace_ = SetDamagedAside(file, "Notifications", why) == ServiceFile::State::Kept;
    }

    void SaveSchedule() {
        if (keptInPlace_) {
            // A schedule the game could not read (or move aside) is the player's: never
            // replaced. Reminders of this run live in memory only.
            if (!keptWarned_)
                Log::Warning("[Notifications] not saving the schedule over the " +
                             std::string(Notifications::kFileName) + " left in place");
            keptWarned_ = true;
            return;
        }
        dirty_ = true;
    }

    std::string ScheduleText() const {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : entries_)
            list.push_back({{"id", e.id},
                            {"channel", e.channel},
                            {"title", e.notification.Title},
                            {"text", e.notification.Text},
                            {"smallIcon", e.notification.SmallIcon},
                            {"largeIcon", e.notification.LargeIcon},
                            {"fireTime", ToSeconds(e.notification.FireTime)},
                            {"fireTimeLocal", DeviceClock::FormatLocal(e.notification.FireTime)},
                            {"repeatSeconds", e.notification.RepeatIntervalSeconds},
                            {"delivered", e.delivered}});
        nlohmann::json doc = {{"version", 1}, {"notifications", list}};
        return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    bool initialized_ = false;
    bool dirty_ = false;        // changed since it was last handed to the writer
    bool keptInPlace_ = false;  // the file in place must not be written over
    bool keptWarned_ = false;
    std::map<std::string, NotificationChannel> channels_;
    std::vector<Notifications::Entry> entries_;
};

StandInNotifications g_standIn;
INotifications* g_sdk = &g_standIn;

}  // namespace

const char* NotificationStatusName(NotificationStatus s) {
    switch (s) {
        case NotificationStatus::Unavailable:
            return "Unavailable";
        case NotificationStatus::Unknown:
            return "Unknown";
        case NotificationStatus::Scheduled:
            return "Scheduled";
        case NotificationStatus::Delivered:
            return "Delivered";
    }
    return "Unknown";
}

INotifications& Notifications::Sdk() {
    return *g_sdk;
}

void Notifications::Install(INotifications* sdk) {
    g_sdk = sdk ? sdk : &g_standIn;
}

std::vector<Notifications::Entry> Notifications::Entries() {
    return g_standIn.entries();
}

void Notifications::Tick() {
    g_standIn.Tick();
}

void Notifications::Flush() {
    g_standIn.Flush();
}

long long Notifications::WritesDone() {
    return ScheduleWriter().writesDone();
}

void Notifications::Reset() {
    g_standIn.Reset();
}

}  // namespace engine::sdk
