// The stand-ins' data-folder files in every bad shape: a named pipe, a link, a folder, an
// over-size or deeply nested file, one this user may not read. Nothing hangs or crashes, the
// defaults apply, nothing outside the data folder is read, and nothing of the player's is lost.
#include "engine/sdk/DamagedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "SdkFixture.h"
#include "engine/core/Log.h"
#include "engine/sdk/AdSettings.h"
#include "engine/sdk/DeviceClock.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "engine/sdk/Notifications.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/storage/Files.h"

namespace {

using namespace engine::sdk;
using engine::testing::ReadText;
using engine::testing::TempFolder;
using engine::testing::WriteText;
namespace fs = std::filesystem;

class DamagedFileTest : public engine::testing::SdkWorld {
  protected:
    void TearDown() override {
        RemoteConfig::Reset();
        Notifications::Reset();
        SdkWorld::TearDown();
    }
};

// What stands in the file's place, and how the stand-in must treat it.
struct Shape {
    const char* what;
    std::function<void(const fs::path& file, const TempFolder& outside)> make;
    bool movedAside;  // false: left where it is
};

std::string Deep(int levels) {
    return std::string(static_cast<size_t>(levels), '[') +
           std::string(static_cast<size_t>(levels), ']');
}

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"named pipe",
         [](const fs::path& f, const TempFolder&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         true},
        {"link to a good file outside",
         [](const fs::path& f, const TempFolder& outside) {
             fs::create_symlink(outside / "target.json", f);
         },
         true},
        {"folder", [](const fs::path& f, const TempFolder&) { fs::create_directory(f); }, true},
        {"over the size cap",
         [](const fs::path& f, const TempFolder&) {
             WriteText(f, "{\"fill\": 0.5" + std::string(kMaxServiceFileBytes, ' ') + "}");
         },
         true},
        {"nested 100000 levels deep",
         [](const fs::path& f, const TempFolder&) {
             WriteText(f, "{\"a\": " + Deep(100000) + "}");
         },
         true},
    };
    return shapes;
}

void RunShapes(const char* name, const std::function<void()>& load,
               const std::function<void()>& check = {}) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(std::string(name) + ": " + shape.what);
        TempFolder outside;
        WriteText(outside / "target.json", R"({"fill": 0.5, "notifications": []})");
        const fs::path file = engine::DataFolder::Join(name);
        std::error_code ec;
        fs::remove_all(file, ec);
        fs::remove_all(fs::path(file.string() + ".bad"), ec);
        shape.make(file, outside);
        engine::LogCapture log;
        load();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, name)) << shape.what;
        EXPECT_EQ(fs::exists(fs::symlink_status(fs::path(file.string() + ".bad"))),
                  shape.movedAside);
        EXPECT_EQ(ReadText(outside / "target.json"), R"({"fill": 0.5, "notifications": []})");
        if (check) check();
    }
}

}  // namespace

TEST_F(DamagedFileTest, AdSettingsInAnyBadShapeGiveTheDefaults) {
    RunShapes(AdSettings::kFileName, [] {
        AdSettings s = AdSettings::Load();
        EXPECT_DOUBLE_EQ(s.fill, 1.0);
    });
}

TEST_F(DamagedFileTest, RemoteConfigInAnyBadShapeFailsTheFetch) {
    RunShapes(RemoteConfig::kFileName, [this] {
        bool done = false;
        RemoteConfig::Sdk().FetchAsync(0, [&] { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
        EXPECT_EQ(RemoteConfig::Sdk().lastFetchStatus(), LastFetchStatus::Failure);
    });
}

TEST_F(DamagedFileTest, NotificationScheduleInAnyBadShapeStartsEmpty) {
    RunShapes(Notifications::kFileName, [] {
        Notifications::Reset();
        Notifications::Sdk().Initialize();
        EXPECT_TRUE(Notifications::Entries().empty());
    });
}

// A file the game's user may not read holds the player's data all the same: it stays where it
// is, and the schedule of this run is not written over it.
TEST_F(DamagedFileTest, AnUnreadableFileIsLeftInPlaceAndNeverWrittenOver) {
    const std::string schedule = R"({"version": 1, "notifications": []})";
    WriteText(data / Notifications::kFileName, schedule);
    WriteText(data / AdSettings::kFileName, R"({"fill": 0.5})");
    engine::LogCapture log;
    {
        engine::ScopedFileFault denied(engine::FileOp::Read, EACCES);
        EXPECT_DOUBLE_EQ(AdSettings::Load().fill, 1.0);
        Notifications::Sdk().Initialize();
    }
    auto& api = Notifications::Sdk();
    api.RegisterNotificationChannel({"LocalPush", "Default Channel", "Generic notifications", ""});
    api.SendNotificationWithExplicitID(
        {"Puzzlewink", "Come back", "icon_0", "icon_1", DeviceClock::Now() + std::chrono::hours(3)},
        "LocalPush", 10001);
    EXPECT_EQ(api.CheckScheduleStatus(10001), NotificationStatus::Scheduled);
    EXPECT_EQ(ReadText(data / Notifications::kFileName), schedule);
    EXPECT_EQ(ReadText(data / AdSettings::kFileName), R"({"fill": 0.5})");
    EXPECT_FALSE(fs::exists(data / "notifications.json.bad"));
    EXPECT_FALSE(fs::exists(data / "ad_settings.json.bad"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not written over"));
}

// A huge schedule is moved aside before the next schedule save could replace it.
TEST_F(DamagedFileTest, AnOverSizeScheduleIsKeptBesideTheNewOne) {
    const std::string huge =
        R"({"version": 1, "notifications": [)" + std::string(kMaxServiceFileBytes, ' ') + "]}";
    WriteText(data / Notifications::kFileName, huge);
    auto& api = Notifications::Sdk();
    api.Initialize();
    api.RegisterNotificationChannel({"LocalPush", "Default Channel", "Generic notifications", ""});
    api.SendNotificationWithExplicitID(
        {"Puzzlewink", "Come back", "icon_0", "icon_1", DeviceClock::Now() + std::chrono::hours(3)},
        "LocalPush", 10001);
    Notifications::Flush();  // the schedule is written beside the frames
    EXPECT_EQ(ReadText(data / "notifications.json.bad"), huge);
    EXPECT_NE(ReadText(data / Notifications::kFileName).find("Come back"), std::string::npos);
}
