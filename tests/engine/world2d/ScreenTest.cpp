// Screen size, derived orientation and safe area, and their reset between worlds.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/world2d/Screen.h"

using namespace engine;

TEST(ScreenTest, SizeDrivesOrientationAndSafeAreaUntilSetExplicitly) {
    World world;
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 540, 960}));

    Screen::SetSize(1280, 720);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1280, 720}));

    Screen::SetSafeArea({0, 40, 1280, 640});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 40, 1280, 640}));
    Screen::SetSize(720, 1280);  // a new size invalidates the old insets
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1280}));

    Screen::SetSize(0, -5);  // a collapsed window must not produce a zero aspect divisor
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::SetDpi(-3);
    EXPECT_EQ(Screen::dpi(), Screen::kDefaultDpi);
}

TEST(ScreenTest, TearingDownAWorldRestoresDefaults) {
    {
        World world;
        Screen::SetSize(100, 200);
        Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
        EXPECT_TRUE(Screen::keepAwake());
    }
    World world;
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_FALSE(Screen::keepAwake());
}
