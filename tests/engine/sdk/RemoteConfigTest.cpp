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

TEST_F(RemoteConfigTest, OnlyHttpAndHttpsAddressesAreAccepted) {
    struct Good {
        const char* url;
        const char* host;
        int port;
        const char* path;
    };
    for (const Good& g :
         {Good{"http://127.0.0.1:8080/rc.json", "127.0.0.1", 8080, "/rc.json"},
          Good{"https://config.example.org/rc.json", "config.example.org", 443, "/rc.json"},
          Good{"http://localhost", "localhost", 80, "/"}}) {
        std::string host, path, error;
        int port = 0;
        ASSERT_TRUE(engine::sdk::ParseHttpUrl(g.url, host, port, path, error)) << g.url << error;
        EXPECT_EQ(host, g.host);
        EXPECT_EQ(port, g.port);
        EXPECT_EQ(path, g.path);
    }
    for (const char* bad : {"ftp://127.0.0.1/x", "file:///etc/passwd", "http://127.0.0.1:0/",
                            "http://127.0.0.1:99999/", "http://user@127.0.0.1/",
                            "http://127.0.0.1/a b", "http:///x", "http://a_b$c/"}) {
        std::string host, path, error;
        int port = 0;
        EXPECT_FALSE(engine::sdk::ParseHttpUrl(bad, host, port, path, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// Host names are looked up off the frame: the fetch reaches the server by name, and a name that
// does not exist ends as a failure with the reason, not a hang.
TEST_F(RemoteConfigTest, HostNamesAreLookedUp) {
    engine::testing::LoopbackServer server(engine::testing::HttpOk(R"({"time_show_ad": 31})"));
    std::string url = server.url();
    url.replace(url.find("127.0.0.1"), 9, "localhost");
    engine::sdk::SdkRuntime::Settings().remoteConfigUrl = url;
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(RemoteConfig::Sdk().lastFetchStatus(), LastFetchStatus::Success);
    RemoteConfig::Sdk().ActivateAsync();
    EXPECT_EQ(Value("time_show_ad"), "31");

    auto get = engine::sdk::HttpGet::Start("http://no-such-host.invalid/x", 2);
    for (int i = 0; i < 400 && !get->Poll(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(get->Poll());
    EXPECT_FALSE(get->ok());
    EXPECT_FALSE(get->error().empty());
}

TEST_F(RemoteConfigTest, OfflineFetchFails) {
    engine::testing::WriteText(data / "remote_config.json", R"({"time_show_ad": 45})");
    engine::sdk::SdkRuntime::Settings().offline = true;
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(RemoteConfig::Sdk().lastFetchStatus(), LastFetchStatus::Failure);
}

}  // namespace
