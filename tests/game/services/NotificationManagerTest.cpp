// Reminders: fire times by the local calendar (the Monday 23:50 example and a daylight-saving
// change), rescheduling, texts, the cleared slate at launch, and the schedule file.
#include "game/services/NotificationManager.h"

#include <cstdlib>
#include <ctime>
#include <set>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "game/services/Mobile_Notification.h"

namespace {

using engine::sdk::DeviceClock;
using engine::sdk::Notifications;
using engine::sdk::NotificationStatus;

// Runs the test in a time zone, putting the previous one back afterwards.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::string old_;
    bool had_ = false;
};

std::tm Local(engine::sdk::WallTime t) {
    std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&s, &tm);
    return tm;
}

class NotificationManagerTest : public services_testing::ServicesFixture {
  protected:
    void Start() {
        AddDataManager(20);
        manager = Add<NotificationManager>("NotificationManager");
        world->Step();  // data loaded, channel registered, earlier reminders cancelled
    }
    const Notifications::Entry* Find(int id) {
        entries = Notifications::Entries();
        for (const auto& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }
    NotificationManager* manager = nullptr;
    std::vector<Notifications::Entry> entries;
};

TEST_F(NotificationManagerTest, MondayAt2350GivesTuesdayThursdayAndNextMondayAt8) {
    ScopedTimeZone tz("Europe/Berlin");
    DeviceClock::SetForTests(DeviceClock::FromLocal(2026, 3, 2, 23, 50, 0));  // a Monday
    Start();
    NotificationManager::SetupLocalPush();
    struct Want {
        int id, mday, wday;
    };
    for (Want w : {Want{10001, 3, 2}, Want{10002, 5, 4}, Want{10003, 9, 1}}) {
        const auto* e = Find(w.id);
        ASSERT_NE(e, nullptr) << w.id;
        const std::tm tm = Local(e->notification.FireTime);
        EXPECT_EQ(tm.tm_mday, w.mday) << w.id;
        EXPECT_EQ(tm.tm_wday, w.wday) << w.id;
        EXPECT_EQ(tm.tm_hour, 8) << w.id;
        EXPECT_EQ(tm.tm_min, 0) << w.id;
        EXPECT_EQ(e->channel, "LocalPush");
        EXPECT_EQ(e->notification.SmallIcon, "icon_0");
        EXPECT_EQ(e->notification.LargeIcon, "icon_1");
    }
}

TEST_F(NotificationManagerTest, DaylightSavingChangeKeepsEightOClock) {
    for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        // The evening before the clocks go forward (Berlin 29 March, New York 8 March 2026).
        const bool berlin = std::string(zone) == "Europe/Berlin";
        const auto finished = DeviceClock::FromLocal(2026, 3, berlin ? 28 : 7, 22, 0, 0);
        for (int days : {1, 3}) {
            const std::tm tm = Local(NotificationManager::FireTime(finished, days, 8, 0));
            EXPECT_EQ(tm.tm_hour, 8) << days;
            EXPECT_EQ(tm.tm_mday, (berlin ? 28 : 7) + days) << days;
            EXPECT_EQ(tm.tm_isdst, 1) << days;
        }
        // And when they go back (Berlin 25 October 2026).
        const auto autumn =
            DeviceClock::FromLocal(2026, berlin ? 10 : 11, berlin ? 24 : 0, 23, 0, 0);
        const std::tm after = Local(NotificationManager::FireTime(autumn, 1, 8, 0));
        EXPECT_EQ(after.tm_hour, 8);
        EXPECT_EQ(after.tm_isdst, 0);
    }
}

TEST_F(NotificationManagerTest, SecondFinishReplacesTheScheduledReminders) {
    Start();
    engine::LogCapture log;
    NotificationManager::SetupLocalPush();
    EXPECT_EQ(log.Count("[Notify] SendWithExplicitID "), 3);
    const auto first = Find(10003)->notification.FireTime;
    NotificationManager::SetupLocalPush();
    EXPECT_EQ(log.Count("[Notify] UpdateScheduled "), 3);
    EXPECT_EQ(Notifications::Entries().size(), 3u);
    EXPECT_EQ(Find(10003)->notification.FireTime, first);  // the same day: the same times
    EXPECT_EQ(Notifications::Sdk().CheckScheduleStatus(10002), NotificationStatus::Scheduled);
}

TEST_F(NotificationManagerTest, FirstTextCarriesTheCatalogueIndex) {
    Start();
    DataManager::stagesAsset()->list[11].isUnlocked = true;
    DataManager::stagesAsset()->StageSelect(11);
    std::set<std::string> seen;
    for (int i = 0; i < 200 && seen.size() < 3; ++i) {
        NotificationManager::SetupPushNotify(10001, 1, 8, 0);
        seen.insert(Find(10001)->notification.Text);
    }
    // Every text of the list is chosen sometimes; {0} becomes the index.
    EXPECT_EQ(seen, (std::set<std::string>{"Yesterday, you pass level 11, let's make new goals!",
                                           Mobile_Notification::content_2,
                                           Mobile_Notification::content_3}));
}

TEST_F(NotificationManagerTest, RemindersSpeakTheCurrentLanguage) {
    using engine::Localization;
    Start();
    ASSERT_TRUE(Localization::LoadTables("Localization"));
    DataManager::stagesAsset()->list[4].isUnlocked = true;
    DataManager::stagesAsset()->StageSelect(4);
    struct Case {
        const char* language;
        std::string first;   // the level-index text, with {0} filled in
        const char* marker;  // a word found in one of the two other texts
    };
    for (const Case& c :
         {Case{"English", "Yesterday, you pass level 4, let's make new goals!", "explore"},
          Case{"Vietnamese", "Hôm qua bạn đã vượt màn 4, hãy đặt mục tiêu mới nào!", "khám phá"},
          Case{"Russian", "Вчера пройден уровень 4 — пора ставить новые цели!", "уровни"},
          Case{"Turkish", "Dün 4. bölümü geçtin, hadi yeni hedefler koyalım!", "bölümler"}}) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(Localization::SetCurrentLanguage(c.language));
        std::set<std::string> seen;
        for (int i = 0; i < 200 && seen.size() < 3; ++i) {
            NotificationManager::SetupPushNotify(10002, 3, 8, 0);
            seen.insert(Find(10002)->notification.Text);
        }
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen.count(c.first), 1u);
        bool marked = false;
        for (const auto& text : seen)
            marked |= text.find(c.marker) != std::string::npos;
        EXPECT_TRUE(marked);
    }
    // The game's own English texts, word for word.
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
    for (const char* text : {Mobile_Notification::content_1, Mobile_Notification::content_2,
                             Mobile_Notification::content_3})
        EXPECT_EQ(NotificationManager::Translated(text), text);
    Localization::Reset();
}

TEST_F(NotificationManagerTest, LaunchClearsRemindersOfEarlierRuns) {
    Start();
    NotificationManager::SetupLocalPush();
    Notifications::Flush();
    ASSERT_TRUE(std::filesystem::exists(data / "notifications.json"));
    TearDown();
    // Same data folder, a new run: nothing finished yet, nothing pending.
    engine::DataFolder::SetOverride(data.path());
    engine::Prefs::ResetForTests();
    world.emplace();
    Start();
    EXPECT_TRUE(Notifications::Entries().empty());
    EXPECT_EQ(Notifications::Sdk().CheckScheduleStatus(10001), NotificationStatus::Unknown);
}

TEST_F(NotificationManagerTest, PassedReminderIsDeliveredOnceAndThenReportsDelivered) {
    Start();
    NotificationManager::SetupLocalPush();
    engine::LogCapture log;
    DeviceClock::AdvanceForTests(std::chrono::hours(24 * 2));  // past the one-day reminder
    Frames(2);
    EXPECT_EQ(log.Count("[Notifications] delivered: Puzzlewink"), 1);
    EXPECT_EQ(Notifications::Sdk().CheckScheduleStatus(10001), NotificationStatus::Delivered);
    EXPECT_EQ(Notifications::Sdk().CheckScheduleStatus(10002), NotificationStatus::Scheduled);
    // A delivered reminder is left alone by the next finish.
    NotificationManager::SetupLocalPush();
    EXPECT_TRUE(log.Contains("[Notify] Status of 10001: Delivered"));
}

}  // namespace
