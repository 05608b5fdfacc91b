// Application-level facts and requests: the platform, frame rate, version, product name, quit.
#pragma once

#include <functional>
#include <string>

namespace engine {

// The platform the game runs on. Desktop covers the desktop build and editor-style runs
// (headless included).
enum class RuntimePlatform { Android = 0, IPhonePlayer = 1, Desktop = 2, WebGL = 3 };

// Class-level application state, reset to the build's defaults when a world is torn down.
class Application {
  public:
    static constexpr const char* kDefaultVersion = "1.0";
    static constexpr const char* kDefaultProductName = "Puzzlewink";

    // The platform this build targets; tests and tools may pretend to be another one.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static RuntimePlatform buildPlatform();
    static bool isMobilePlatform();

    // Frames per second the app loop aims for; -1 = the platform's default (display rate).
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Keep running (and stepping frames) while the window has no focus.
    static bool runInBackground();
    static void SetRunInBackground(bool run);

    static const std::string& version();
    static void SetVersion(std::string version);
    static const std::string& productName();
    static void SetProductName(std::string name);

    // A test build: the testers' tools (the debug popup) are offered. Players never see them.
    static bool isDebugBuild();
    static void SetDebugBuild(bool debug);

    // Asks the app loop to end after the current frame; the loop reads quitRequested().
    static void Quit();
    static bool quitRequested();

    // How long the player has been looking at the splash, now, when the platform painted it
    // before the game's first frame (a browser page shows it while the code downloads); 0 where
    // the game's own frames are the first picture. The splash's bar counts from that moment.
    static double splashSeconds();
    static void SetSplashClock(std::function<double()> clock);

    static void Reset();
};

}  // namespace engine
