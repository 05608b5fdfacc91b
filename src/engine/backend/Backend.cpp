// The shared part of the back-end interface: wiring a back-end's services into the engine.
#include "engine/backend/Backend.h"

#include "engine/assets/ContentPacks.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Application.h"
#include "engine/core/Url.h"
#include "engine/sdk/DeviceClock.h"
#include "engine/storage/Files.h"

namespace engine {

bool Backend::OpenUrl(const std::string&, std::string& error) {
    error = "this platform cannot open addresses";
    return false;
}

void Backend::FetchPack(const std::string&,
                        std::function<void(bool ok, const std::string& error)> done) {
    done(true, "");  // everything is on disk
}

void Backend::RunFrames(std::function<bool()> frame, std::function<void()> finish) {
    while (frame()) {
    }
    if (finish) finish();
}

void ConnectBackend(Backend& backend, World& world) {
    if (auto speaker = backend.OpenAudio()) AudioSystem::Install(world, std::move(speaker));
    if (auto motor = backend.CreateVibration()) Haptics::SetDevice(std::move(motor));
    if (backend.opensUrls())
        Url::SetOpener([&backend](const std::string& url, std::string& error) {
            return backend.OpenUrl(url, error);
        });
    SetFileChangeHook([&backend](const std::filesystem::path& p) { backend.FileChanged(p); });
    if (backend.fetchesPacks())
        ContentPacks::SetFetcher([&backend](const std::string& name, ContentPacks::Done done) {
            backend.FetchPack(name, std::move(done));
        });
    if (backend.paintsSplash())
        Application::SetSplashClock([&backend] { return backend.splashSeconds(); });
    // A headless run's device lives on the simulated clock: its dates move with the frames.
    if (backend.headless()) {
        sdk::DeviceClock::FollowSimulatedTime();
        world.AddServiceTick(
            [&world] { sdk::DeviceClock::AdvanceSimulated(world.unscaledDeltaTime()); });
    }
}

void DisconnectBackend() {
    Url::SetOpener(nullptr);
    SetFileChangeHook(nullptr);
    ContentPacks::SetFetcher(nullptr);
    Application::SetSplashClock(nullptr);
}

}  // namespace engine
