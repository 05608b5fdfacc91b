// Application state: platform override, frame-rate request, quit request and their reset.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/World.h"

using namespace engine;

TEST(ApplicationTest, RequestsHoldUntilTheWorldIsTornDown) {
    {
        World world;
        EXPECT_EQ(Application::platform(), RuntimePlatform::Desktop);
        EXPECT_FALSE(Application::isMobilePlatform());
        Application::SetPlatform(RuntimePlatform::Android);
        EXPECT_TRUE(Application::isMobilePlatform());

        EXPECT_EQ(Application::targetFrameRate(), -1);
        Application::SetTargetFrameRate(60);
        EXPECT_EQ(Application::targetFrameRate(), 60);
        Application::SetTargetFrameRate(0);  // not a rate: back to the platform default
        EXPECT_EQ(Application::targetFrameRate(), -1);
        Application::SetTargetFrameRate(60);

        EXPECT_FALSE(Application::quitRequested());
        Application::Quit();
        EXPECT_TRUE(Application::quitRequested());
        Application::SetVersion("2.3");
    }
    World world;
    EXPECT_EQ(Application::platform(), Application::buildPlatform());
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::version(), Application::kDefaultVersion);
}
