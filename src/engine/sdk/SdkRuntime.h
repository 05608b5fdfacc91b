// Run-wide settings of the phone-SDK stand-ins and their per-frame step.
#pragma once

#include <functional>
#include <string>

namespace engine::sdk {

// What the command line (or a test) chose for the stand-ins. Cleared when a world is torn down,
// so the app sets it after creating its world and every test starts from the defaults.
struct SdkSettings {
    bool offline = false;         // --offline: the device reports no network path
    bool editor = false;          // --editor: the code paths meant for the desktop editor run
    std::string ads;              // --ads: "fill=0.9,fail=0.05,latency=1.5,seed=7" (over the file)
    std::string remoteConfigUrl;  // --remote-config: http:// address of the remote values
    double remoteConfigTimeoutSeconds = 5;
    // Show banners, sheets and the ad overlay on screen (windows, screenshots); headless runs
    // without screenshots only log what a player would have seen.
    bool presentOnScreen = true;
    // Seconds after which an open ad, review sheet or notification banner closes by itself when
    // nobody taps it; below 0 = wait for the player (headless runs set a value).
    double autoDismissSeconds = -1;
};

class SdkRuntime {
  public:
    static SdkSettings& Settings();
    // Hooks the stand-ins' step into the current world once (every stand-in calls it).
    static void EnsureInstalled();
    // One step: queued main-thread actions, network fetches, ad and notification schedules.
    static void Tick();
    // Seconds on the world's real (unscaled) clock, 0 without a world.
    static double Now();
    // Runs `action` on the main thread once `seconds` of real time have passed (0 = next step).
    static void After(double seconds, std::function<void()> action);
};

}  // namespace engine::sdk
