// Local reminder notifications one, three and seven days after the last finished level, at
// 8:00 local time, with a randomly chosen text in the language of the moment they are set. Reminders left from earlier runs are cleared at
// start-up, so they exist only after a level was finished in this run.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/sdk/Notifications.h"
#include "engine/serialize/Reflect.h"

class NotificationManager : public engine::Behaviour {
  public:
    bool dontDestroyOnLoad = true;

    static void Fields(engine::FieldList<NotificationManager>& f);

    static NotificationManager* instance();
    static void SetInstance(NotificationManager* manager);
    static inline std::vector<std::string> normalCotent;
    static inline std::vector<std::string> dailyrewardCotent;
    static inline engine::sdk::NotificationChannel NotificationChannel;

    static void Initialize();
    // The reminder text `english` (one of Mobile_Notification's) in the current language; the
    // English text itself when the tables lack it.
    static std::string Translated(const std::string& english);
    static void SetupLocalPush();
    static void SetupPushNotify(int notificationId, int days, int hours, int minutes);
    // Local midnight of `now`'s day plus days and hours, by the local calendar.
    static engine::sdk::WallTime FireTime(engine::sdk::WallTime now, int days, int hours,
                                          int minutes);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
