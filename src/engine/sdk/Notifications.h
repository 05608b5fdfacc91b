// The local-notifications API as the game needs it: channels, sending with an explicit id,
// status by id, replacing, cancelling all. The stand-in keeps the schedule in
// "notifications.json" in the data folder (written beside the frames, once per frame that
// changed it, and flushed when the world closes), so it survives restarts; a notification whose
// time has passed is delivered (a banner over the game, a log line headless) and then reports
// Delivered.
#pragma once

#include <string>
#include <vector>

#include "engine/sdk/DeviceClock.h"

namespace engine::sdk {

enum class NotificationStatus { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };
const char* NotificationStatusName(NotificationStatus s);

enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string Id, Name, Description, Group;
    Importance importance = Importance::Default;
    bool CanBypassDnd = false, CanShowBadge = false, EnableLights = false, EnableVibration = true;
    std::vector<long long> VibrationPattern;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

struct LocalNotification {
    std::string Title, Text, SmallIcon, LargeIcon;
    WallTime FireTime{};
    long long RepeatIntervalSeconds = 0;  // 0 = fires once
};

class INotifications {
  public:
    virtual ~INotifications() = default;
    virtual void Initialize() = 0;
    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    virtual NotificationStatus CheckScheduleStatus(int id) const = 0;
    virtual void SendNotificationWithExplicitID(const LocalNotification& n,
                                                const std::string& channelId, int id) = 0;
    virtual void UpdateScheduledNotification(int id, const LocalNotification& n,
                                             const std::string& channelId) = 0;
};

class Notifications {
  public:
    static constexpr const char* kFileName = "notifications.json";
    static INotifications& Sdk();
    static void Install(INotifications* sdk);
    // What is scheduled or delivered, by id (tests and the debug log read it).
    struct Entry {
        int id = 0;
        std::string channel;
        LocalNotification notification;
        bool delivered = false;
    };
    static std::vector<Entry> Entries();
    // Delivers what is due and hands a changed schedule to its background writer (the
    // stand-ins' step calls it each frame).
    static void Tick();
    // Returns once the schedule as it is now is in the file.
    static void Flush();
    // Schedule files written so far by this process (changes within a frame make one write).
    static long long WritesDone();
    static void Reset();
};

}  // namespace engine::sdk
