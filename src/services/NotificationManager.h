// Local reminder notifications one, three and seven days after the last finished level, at
// 8:00 local time, with a randomly chosen text. Reminders left from earlier runs are cleared at
// start-up, so they exist only after a level was finished in this run.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/sdk/Notifications.h"
#include "platform/serialize/Reflect.h"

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
    static void SetupLocalPush();
    static void SetupPushNotify(int notificationId, int days, int hours, int minutes);
    // Local midnight of `now`'s day plus days and hours, by the local calendar.
    static engine::sdk::WallTime FireTime(engine::sdk::WallTime now, int days, int hours,
                                          int minutes);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
