// The smaller stand-ins: the main-thread dispatcher and its off-thread seam, the ad settings
// (command line and file), the notification schedule on disk, and the review sheet.
#include <gtest/gtest.h>

#include <thread>

#include "SdkFixture.h"
#include "engine/core/Log.h"
#include "engine/sdk/AdSettings.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/InAppReview.h"
#include "engine/sdk/JsonLines.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "engine/sdk/Notifications.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/sdk/SdkRuntime.h"

namespace {

using namespace engine::sdk;
using engine::testing::ReadText;
using engine::testing::WriteText;

class StandInsTest : public engine::testing::SdkWorld {};

TEST_F(StandInsTest, ActionsQueuedFromAnotherThreadRunOnTheMainThreadInTheNextFrame) {
    SdkRuntime::EnsureInstalled();
    std::vector<bool> onMain;
    std::thread worker([&] {
        MainThreadDispatcher::Enqueue(
            [&] { onMain.push_back(MainThreadDispatcher::OnMainThread()); });
    });
    worker.join();
    EXPECT_TRUE(onMain.empty());
    world->Step();
    EXPECT_EQ(onMain, std::vector<bool>{true});
    bool ranOff = false;
    RunOffMainThread([&] { ranOff = !MainThreadDispatcher::OnMainThread(); });
    EXPECT_TRUE(ranOff);
}

// Builds without threads queue the "off-thread" delivery for a later frame, after the action
// that queued it is gone: the callback must still be there when it runs.
TEST_F(StandInsTest, DependencyCheckAnswersWhenOffThreadWorkIsQueued) {
    SdkRuntime::EnsureInstalled();
    struct Restore {
        ~Restore() { QueueOffMainThreadWork(false); }
    } restore;
    QueueOffMainThreadWork(true);
    Analytics::SetSimulatedDependencyStatus(DependencyStatus::UnavailableMissing);
    std::vector<DependencyStatus> answers;
    const std::string owned(64, 'x');  // a capture too big for the callback's inline storage
    Analytics::Sdk().CheckAndFixDependenciesAsync([&answers, owned](DependencyStatus s) {
        if (owned.size() == 64) answers.push_back(s);
    });
    for (int frame = 0; frame < 3; ++frame)
        world->Step();
    Analytics::SetSimulatedDependencyStatus(DependencyStatus::Available);
    EXPECT_EQ(answers, std::vector<DependencyStatus>{DependencyStatus::UnavailableMissing});
}

TEST_F(StandInsTest, AdSpecIsCheckedWhole) {
    AdSettings s;
    std::string error;
    ASSERT_TRUE(s.ApplyOverrides("fill=0.9,fail=0.05,latency=1.5,seed=7", error)) << error;
    EXPECT_DOUBLE_EQ(s.fill, 0.9);
    EXPECT_DOUBLE_EQ(s.fail, 0.05);
    EXPECT_DOUBLE_EQ(s.latency, 1.5);
    EXPECT_EQ(s.seed, 7u);
    for (const char* bad : {"fill=1.5", "fill=0,5", "speed=2", "seed=-1", "latency", "fail=nan"}) {
        AdSettings t;
        EXPECT_FALSE(t.ApplyOverrides(bad, error)) << bad;
        EXPECT_DOUBLE_EQ(t.fill, 1.0) << bad;  // nothing applied
    }
}

TEST_F(StandInsTest, AdSettingsFileThenTheCommandLine) {
    WriteText(data / "ad_settings.json", R"({"fill": 0.25, "latency": 2, "thread": true})");
    SdkRuntime::Settings().ads = "latency=0.5";
    AdSettings s = AdSettings::Load();
    EXPECT_DOUBLE_EQ(s.fill, 0.25);
    EXPECT_DOUBLE_EQ(s.latency, 0.5);
    EXPECT_TRUE(s.thread);
}

TEST_F(StandInsTest, DamagedAdSettingsGiveDefaultsAndABadCopy) {
    engine::LogCapture log;
    WriteText(data / "ad_settings.json", R"({"fill": "lots"})");
    AdSettings s = AdSettings::Load();
    EXPECT_DOUBLE_EQ(s.fill, 1.0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ad_settings.json is damaged"));
    EXPECT_EQ(ReadText(data / "ad_settings.json.bad"), R"({"fill": "lots"})");
}

TEST_F(StandInsTest, ScheduleSurvivesARestartAndADamagedOneIsSetAside) {
    auto& api = Notifications::Sdk();
    api.Initialize();
    api.RegisterNotificationChannel({"LocalPush", "Default Channel", "Generic notifications", ""});
    LocalNotification n{"Puzzlewink", "Come back", "icon_0", "icon_1",
                        DeviceClock::Now() + std::chrono::hours(30)};
    api.SendNotificationWithExplicitID(n, "LocalPush", 10001);
    EXPECT_EQ(api.CheckScheduleStatus(10001), NotificationStatus::Scheduled);
    EXPECT_EQ(api.CheckScheduleStatus(10002), NotificationStatus::Unknown);

    Restart();
    EXPECT_EQ(Notifications::Sdk().CheckScheduleStatus(10001), NotificationStatus::Unavailable);
    Notifications::Sdk().Initialize();
    EXPECT_EQ(Notifications::Sdk().CheckScheduleStatus(10001), NotificationStatus::Scheduled);
    ASSERT_EQ(Notifications::Entries().size(), 1u);
    EXPECT_EQ(Notifications::Entries()[0].notification.Text, "Come back");

    const std::string torn = R"({"version": 1, "notifications": [{"id": 10001, "chan)";
    world.reset();
    WriteText(data / "notifications.json", torn);
    engine::LogCapture log;
    world.emplace();
    Notifications::Sdk().Initialize();
    EXPECT_EQ(Notifications::Sdk().CheckScheduleStatus(10001), NotificationStatus::Unknown);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "notifications.json is damaged"));
    EXPECT_EQ(ReadText(data / "notifications.json.bad"), torn);
}

// A level win cancels the reminders and schedules them again: one write for that frame, made
// beside it, with the schedule as the frame left it.
TEST_F(StandInsTest, ChangesWithinAFrameMakeOneScheduleWrite) {
    auto& api = Notifications::Sdk();
    api.Initialize();
    api.RegisterNotificationChannel({"LocalPush", "Default Channel", "Generic notifications", ""});
    world->Step();
    Notifications::Flush();
    const long long before = Notifications::WritesDone();
    const auto later = DeviceClock::Now() + std::chrono::hours(30);
    api.CancelAllScheduledNotifications();
    api.SendNotificationWithExplicitID({"Puzzlewink", "First", "", "", later}, "LocalPush", 10001);
    api.SendNotificationWithExplicitID({"Puzzlewink", "Second", "", "", later}, "LocalPush", 10002);
    world->Step();
    Notifications::Flush();
    EXPECT_EQ(Notifications::WritesDone() - before, 1);
    const std::string file = ReadText(data / "notifications.json");
    EXPECT_NE(file.find("\"First\""), std::string::npos) << file;
    EXPECT_NE(file.find("\"Second\""), std::string::npos) << file;
    world->Step();  // nothing changed: nothing written
    Notifications::Flush();
    EXPECT_EQ(Notifications::WritesDone() - before, 1);
}

TEST_F(StandInsTest, ReviewNeedsTheNetworkAndEndsWhenTheSheetCloses) {
    std::optional<ReviewErrorCode> requested;
    std::shared_ptr<PlayReviewInfo> token;
    SdkRuntime::Settings().offline = true;
    InAppReview::Sdk().RequestReviewFlow(
        [&](ReviewErrorCode e, auto t) { requested = e, token = t; });
    ASSERT_TRUE(RunUntil([&] { return requested.has_value(); }, 1));
    EXPECT_EQ(*requested, ReviewErrorCode::NoActiveNetwork);
    EXPECT_EQ(token, nullptr);

    SdkRuntime::Settings().offline = false;
    requested.reset();
    InAppReview::Sdk().RequestReviewFlow(
        [&](ReviewErrorCode e, auto t) { requested = e, token = t; });
    ASSERT_TRUE(RunUntil([&] { return requested.has_value(); }, 1));
    ASSERT_EQ(*requested, ReviewErrorCode::NoError);
    std::optional<ReviewErrorCode> launched;
    InAppReview::Sdk().LaunchReviewFlow(token, [&](ReviewErrorCode e) { launched = e; });
    world->Run(5);
    EXPECT_TRUE(ReviewSheetVisible());
    EXPECT_FALSE(launched.has_value());  // the player has not answered yet
    TapReviewSheet(5);
    EXPECT_FALSE(ReviewSheetVisible());
    EXPECT_EQ(launched, ReviewErrorCode::NoError);
}

}  // namespace

// Event files are rotated at their limit, an old oversized one too, and never written through a
// link or into a named pipe.
TEST_F(StandInsTest, EventFilesStayWithinTheirLimit) {
    std::filesystem::resize_file(
        [&] {
            WriteText(data / Analytics::kFileName, "");
            return data / Analytics::kFileName;
        }(),
        kJsonLinesRotateBytes + 1);
    Analytics::Sdk().LogEvent("Level_start");
    EXPECT_EQ(std::filesystem::file_size(data / "analytics.jsonl.1"), kJsonLinesRotateBytes + 1);
    EXPECT_NE(ReadText(data / Analytics::kFileName).find("\"Level_start\""), std::string::npos);
    EXPECT_LT(std::filesystem::file_size(data / Analytics::kFileName), 200u);

    engine::testing::TempFolder outside;
    WriteText(outside / "target", "keep");
    std::filesystem::create_symlink(outside / "target", data / Attribution::kFileName);
    engine::LogCapture log;
    Attribution::Sdk().SendEvent("af_inter_ads", {{"af_inter_ads", "1"}});
    EXPECT_EQ(ReadText(outside / "target"), "keep");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "symbolic link"));
}
