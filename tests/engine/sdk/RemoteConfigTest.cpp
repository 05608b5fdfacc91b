// The remote-configuration stand-in: defaults, the data-folder file, the http:// fetch from a
// loopback server (answer, error status, timeout), and the fetch status.
#include "engine/sdk/RemoteConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "../storage/TempFolder.h"
#include "LoopbackServer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/HttpGet.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/storage/DataFolder.h"

namespace {

using engine::sdk::LastFetchStatus;
using engine::sdk::RemoteConfig;

class RemoteConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DataFolder::SetOverride(data.path());
        world.emplace();
        RemoteConfig::Sdk().SetDefaults({{"time_show_ad", 20LL}, {"flag", true}});
    }
    void TearDown() override {
        world.reset();
        engine::DataFolder::Reset();
    }
    // Fetches and steps frames until the completion ran (bounded by the wall clock).
    bool Fetch() {
        bool done = false;
        RemoteConfig::Sdk().FetchAsync(0, [&] { done = true; });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < end) {
            world->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done;
    }
    std::string Value(const std::string& key) {
        return RemoteConfig::Sdk().GetValue(key).StringValue();
    }

    engine::testing::TempFolder data;
    std::optional<engine::World> world;
};

TEST_F(RemoteConfigTest, DefaultsUntilActivatedThenFetchedValues) {
    engine::testing::WriteText(data / "remote_config.json",
                               R"({"time_show_ad": "45", "level_show_ad": 4})");
    EXPECT_EQ(Value("time_show_ad"), "20");
    EXPECT_EQ(Value("flag"), "true");
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(RemoteConfig::Sdk().lastFetchStatus(), LastFetchStatus::Success);
    EXPECT_EQ(Value("time_show_ad"), "20");  // fetched, not yet active
    RemoteConfig::Sdk().ActivateAsync();
    EXPECT_EQ(Value("time_show_ad"), "45");
    EXPECT_EQ(Value("level_show_ad"), "4");
    EXPECT_EQ(Value("flag"), "true");  // not fetched: the default
    EXPECT_EQ(Value("unknown"), "");
}

TEST_F(RemoteConfigTest, HttpFetchFromALoopbackServer) {
    engine::testing::LoopbackServer server(engine::testing::HttpOk(R"({"time_show_ad": 30})"));
    engine::sdk::SdkRuntime::Settings().remoteConfigUrl = server.url();
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(RemoteConfig::Sdk().lastFetchStatus(), LastFetchStatus::Success);
    RemoteConfig::Sdk().ActivateAsync();
    EXPECT_EQ(Value("time_show_ad"), "30");
    EXPECT_EQ(server.request().rfind("GET /config.json HTTP/1.0\r\n", 0), 0u) << server.request();
}

TEST_F(RemoteConfigTest, HttpFailuresKeepTheDefaults) {
    struct Case {
        const char* what;
        std::string response;
    };
    const Case cases[] = {
        {"error status", "HTTP/1.0 500 Internal Server Error\r\n\r\n{\"time_show_ad\": 1}"},
        {"not JSON", engine::testing::HttpOk("time_show_ad=1")},
        {"never answers", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        engine::testing::LoopbackServer server(c.response);
        engine::sdk::SdkRuntime::Settings().remoteConfigUrl = server.url();
        engine::sdk::SdkRuntime::Settings().remoteConfigTimeoutSeconds = 0.3;
        ASSERT_TRUE(Fetch());
        EXPECT_EQ(RemoteConfig::Sdk().lastFetchStatus(), LastFetchStatus::Failure);
        RemoteConfig::Sdk().ActivateAsync();
        EXPECT_EQ(Value("time_show_ad"), "20");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "keeping the defaults"));
    }
}

TEST_F(RemoteConfigTest, OnlyPlainHttpAddressesAreAccepted) {
    std::string host, path, error;
    int port = 0;
    EXPECT_TRUE(
        engine::sdk::ParseHttpUrl("http://127.0.0.1:8080/rc.json", host, port, path, error));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(path, "/rc.json");
    for (const char* bad :
         {"https://127.0.0.1/x", "file:///etc/passwd", "http://127.0.0.1:0/",
          "http://127.0.0.1:99999/", "http://user@127.0.0.1/", "http://127.0.0.1/a b", "http:///x"})
        EXPECT_FALSE(engine::sdk::ParseHttpUrl(bad, host, port, path, error)) << bad;
    // A host name would need a blocking lookup: refused when the fetch starts.
    auto get = engine::sdk::HttpGet::Start("http://example.invalid/x", 1);
    EXPECT_TRUE(get->Poll());
    EXPECT_FALSE(get->ok());
    EXPECT_NE(get->error().find("numeric"), std::string::npos);
}

TEST_F(RemoteConfigTest, OfflineFetchFails) {
    engine::testing::WriteText(data / "remote_config.json", R"({"time_show_ad": 45})");
    engine::sdk::SdkRuntime::Settings().offline = true;
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(RemoteConfig::Sdk().lastFetchStatus(), LastFetchStatus::Failure);
}

}  // namespace
