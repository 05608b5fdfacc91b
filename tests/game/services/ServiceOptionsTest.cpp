// The services' flags reach the stand-ins' settings; headless runs close ads by themselves.
#include "app/ServiceOptions.h"

#include <gtest/gtest.h>

#include "app/Options.h"
#include "engine/core/World.h"
#include "engine/sdk/Reachability.h"
#include "engine/sdk/SdkRuntime.h"

namespace {

TEST(ServiceOptionsTest, FlagsReachTheStandIns) {
    app::ParseResult p = app::ParseOptions({"--offline", "--editor", "--ads",
                                            "fill=0.9,fail=0.05,latency=1.5,seed=7",
                                            "--remote-config", "http://127.0.0.1:8080/rc.json"});
    ASSERT_EQ(p.error, "");
    engine::World world;
    app::ApplyServiceOptions(p.options, /*headless=*/true);
    const engine::sdk::SdkSettings& s = engine::sdk::SdkRuntime::Settings();
    EXPECT_TRUE(s.offline);
    EXPECT_TRUE(s.editor);
    EXPECT_EQ(s.ads, "fill=0.9,fail=0.05,latency=1.5,seed=7");
    EXPECT_EQ(s.remoteConfigUrl, "http://127.0.0.1:8080/rc.json");
    EXPECT_GE(s.autoDismissSeconds, 0);
    EXPECT_FALSE(s.presentOnScreen);  // headless without screenshots: log lines only
    app::HandleServiceKey("F9");
    EXPECT_FALSE(engine::sdk::Reachability::IsOffline());
    app::HandleServiceKey("F8");
    EXPECT_FALSE(engine::sdk::Reachability::IsOffline());
}

TEST(ServiceOptionsTest, SettingsAreClearedWithTheWorld) {
    {
        engine::World world;
        engine::sdk::SdkRuntime::Settings().offline = true;
    }
    EXPECT_FALSE(engine::sdk::SdkRuntime::Settings().offline);
}

}  // namespace
