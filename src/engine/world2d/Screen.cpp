// Class-level screen state with headless defaults.
#include "engine/world2d/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    bool customSafeArea = false;
    Rect safeArea{};
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int sleepTimeout = SleepTimeout::SystemSetting;
};
ScreenState g_screen;

[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&Screen::Reset), true);
}  // namespace

int Screen::width() {
    return g_screen.width;
}
int Screen::height() {
    return g_screen.height;
}
float Screen::dpi() {
    return g_screen.dpi;
}
Rect Screen::safeArea() {
    if (g_screen.customSafeArea) return g_screen.safeArea;
    return {0, 0, static_cast<float>(g_screen.width), static_cast<float>(g_screen.height)};
}
ScreenOrientation Screen::orientation() {
    return g_screen.orientation;
}
int Screen::sleepTimeout() {
    return g_screen.sleepTimeout;
}

void Screen::SetSize(int widthPixels, int heightPixels) {
    g_screen.width = std::max(1, widthPixels);
    g_screen.height = std::max(1, heightPixels);
    g_screen.customSafeArea = false;
    g_screen.orientation = g_screen.height >= g_screen.width ? ScreenOrientation::Portrait
                                                             : ScreenOrientation::LandscapeLeft;
}
void Screen::SetDpi(float dpi) {
    g_screen.dpi = std::isfinite(dpi) && dpi > 0 ? dpi : kDefaultDpi;
}
void Screen::SetSafeArea(Rect pixels) {
    g_screen.customSafeArea = true;
    g_screen.safeArea = pixels;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    g_screen.orientation = orientation;
}
void Screen::SetSleepTimeout(int timeout) {
    g_screen.sleepTimeout = timeout;
}
void Screen::Reset() {
    g_screen = ScreenState{};
}

}  // namespace engine
