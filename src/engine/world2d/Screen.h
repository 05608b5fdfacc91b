// The device screen as the game sees it: size in pixels, dpi, safe area, orientation, sleep.
#pragma once

#include "engine/world2d/Rect.h"

namespace engine {

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

// Values for Screen::SetSleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// Class-level screen state. The back-end sets the real values; headless runs keep the
// portrait phone default of 540x960 pixels. Reset when a world is torn down.
class Screen {
  public:
    static constexpr int kDefaultWidth = 540;   // pixels
    static constexpr int kDefaultHeight = 960;  // pixels
    static constexpr float kDefaultDpi = 160.0f;

    static int width();   // pixels
    static int height();  // pixels
    // Dots per inch of the display.
    static float dpi();
    // The part of the screen not covered by notches or rounded corners, in pixels, origin at the
    // bottom left. Follows the full screen until a back-end sets it.
    static Rect safeArea();
    static ScreenOrientation orientation();
    // Seconds of inactivity before the display dims, or SleepTimeout::NeverSleep / SystemSetting.
    static int sleepTimeout();
    static bool keepAwake() { return sleepTimeout() == SleepTimeout::NeverSleep; }

    // Back-end side. A size below one pixel is clamped to one so aspect ratios stay finite.
    // Setting the size also resets the safe area to the full screen and derives the
    // orientation (portrait when height >= width, else landscape left).
    static void SetSize(int widthPixels, int heightPixels);
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect pixels);
    static void SetOrientation(ScreenOrientation orientation);
    static void SetSleepTimeout(int timeout);

    // Back to the headless defaults (also registered as a static reset).
    static void Reset();
};

}  // namespace engine
