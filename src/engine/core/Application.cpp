// Class-level application state with per-build defaults.
#include "engine/core/Application.h"

#include "engine/core/ProcessInfo.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct AppState {
    RuntimePlatform platform = BuildPlatform();
    int targetFrameRate = -1;
    bool runInBackground = false;
    std::string version = Application::kDefaultVersion;
    std::string productName = Application::kDefaultProductName;
    bool quitRequested = false;
    bool debugBuild = false;
    std::function<double()> splashClock;
};
AppState& State() {
    static AppState state;
    return state;
}

[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&Application::Reset), true);
}  // namespace

RuntimePlatform Application::platform() {
    return State().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}
RuntimePlatform Application::buildPlatform() {
    return BuildPlatform();
}
bool Application::isMobilePlatform() {
    const RuntimePlatform p = State().platform;
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    // Zero and negative values all mean "platform default".
    State().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

bool Application::runInBackground() {
    return State().runInBackground;
}
void Application::SetRunInBackground(bool run) {
    State().runInBackground = run;
}

const std::string& Application::version() {
    return State().version;
}
void Application::SetVersion(std::string version) {
    State().version = std::move(version);
}
const std::string& Application::productName() {
    return State().productName;
}
void Application::SetProductName(std::string name) {
    State().productName = std::move(name);
}

bool Application::isDebugBuild() {
    return State().debugBuild;
}
void Application::SetDebugBuild(bool debug) {
    State().debugBuild = debug;
}

void Application::Quit() {
    State().quitRequested = true;
}
bool Application::quitRequested() {
    return State().quitRequested;
}

double Application::splashSeconds() {
    const auto& clock = State().splashClock;
    const double seconds = clock ? clock() : 0.0;
    return seconds > 0 ? seconds : 0.0;  // (a clock that has not started yet counts as none)
}
void Application::SetSplashClock(std::function<double()> clock) {
    State().splashClock = std::move(clock);
}

void Application::Reset() {
    State() = AppState{};
}

}  // namespace engine
