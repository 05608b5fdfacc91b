// The command line and the run loop of the game.
#include "app/App.h"

#include <cstdio>
#include <iostream>

#include "app/Autoplay.h"
#include "app/ContactSheet.h"
#include "app/Lint.h"
#include "app/Options.h"
#include "app/ServiceOptions.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/Backend.h"
#include "platform/backend/ScreenshotWriter.h"
#include "platform/core/Application.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Url.h"
#include "platform/core/World.h"
#include "platform/input/PointerRouter.h"
#include "platform/render/Renderer.h"
#include "platform/serialize/Dump.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "ui/LocalizationSetup.h"

#if PW_HAVE_SDL
#include "platform/backend/sdl/SdlAudio.h"
#endif

#include <chrono>
#include <thread>

namespace app {
namespace {

constexpr const char* kDefaultScene = "scenes/Game.json";

std::filesystem::path ResolveScene(const std::string& scene) {
    if (scene.empty()) return engine::Content::Path(kDefaultScene);
    std::filesystem::path p(scene);
    std::error_code ec;
    if (p.is_relative() && !std::filesystem::exists(p, ec) &&
        std::filesystem::exists(engine::Content::Path(p), ec))
        return engine::Content::Path(p);  // "scenes/Game.json" works from any folder
    return p;
}

// Runs frames until the frame limit, the window closing or Application::Quit.
int RunLoop(engine::World& world, engine::Backend& backend, const Options& o) {
    engine::RenderSystem render(world);
    std::unique_ptr<engine::ScreenshotWriter> shots;
    if (!o.screenshotDir.empty())
        shots = std::make_unique<engine::ScreenshotWriter>(o.screenshotDir, o.screenshotInterval);
    // Without a frame limit a headless run would never end: one minute of game is the default.
    // Autoplay ends the run itself (every level has a time limit).
    const int frames = o.frames >= 0 ? o.frames : (o.headless && !o.autoplay ? 3600 : -1);
    bool paused = false;
    for (int i = 0; frames < 0 || i < frames; ++i) {
        auto frameStart = std::chrono::steady_clock::now();
        engine::BackendEvents ev = backend.PollEvents();
        if (ev.quit) break;
        if (ev.minimized && !paused) {
            paused = true;
            world.SendApplicationFocus(false);
            world.SendApplicationPause(true);
        }
        if (ev.restored && paused) {
            paused = false;
            world.SendApplicationPause(false);
            world.SendApplicationFocus(true);
        }
        if (ev.focusLost && !paused) world.SendApplicationFocus(false);
        if (ev.focusGained && !paused) world.SendApplicationFocus(true);
        for (const std::string& key : ev.keysPressed)
            HandleServiceKey(key);
        world.Step();
        backend.Draw(render.drawList());
        if (shots) shots->MaybeScreenshot(backend, world.frameCount());
        if (engine::Application::quitRequested()) break;
        if (!backend.headless()) {
            // Vsync normally paces the window; this keeps the CPU idle where it does not
            // (minimised windows, drivers without vsync).
            int fps = engine::Application::targetFrameRate();
            auto budget = std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60));
            auto spent = std::chrono::steady_clock::now() - frameStart;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    return 0;
}

// The log goes to the data folder; a log past 1 MiB is kept as one previous generation so the
// file never grows without bound. A link in its place is not followed: appending to whatever it
// points at could damage a file the game never wrote.
void OpenLogFile() {
    const std::filesystem::path log = engine::DataFolder::Join("puzzlewink.log");
    std::error_code ec;
    if (std::filesystem::is_symlink(log, ec)) {
        engine::Log::Warning("[Log] '" + log.string() +
                             "' is a symbolic link; not following it, logging to stderr only");
        return;
    }
    if (std::filesystem::file_size(log, ec) > (1u << 20) && !ec) {
        std::filesystem::path old = log;
        old += ".1";
        std::filesystem::rename(log, old, ec);
    }
    engine::Log::SetFile(log);
}

}  // namespace

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "puzzlewink: " << parsed.error << "\n\n" << UsageText();
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::cout << UsageText();
        return 0;
    }
    if (!o.dumpFile.empty()) {
        engine::World world;
        return engine::DumpFile(ResolveScene(o.dumpFile), std::cout, std::cerr);
    }

    // The level tools run the game headless in a world of their own and exit.
    if (o.lint) return RunLint(std::cout);
    if (!o.contactSheet.empty()) return RunContactSheet(o.contactSheet, std::cout, std::cerr);

    AutoplayData autoplayData;
    if (o.autoplay) {
        autoplayData = PrepareAutoplayData(o.dataDir);
        if (!autoplayData.error.empty()) {
            std::cerr << "puzzlewink: " << autoplayData.error << "\n";
            return 2;
        }
        engine::DataFolder::SetOverride(autoplayData.folder);
    } else if (!o.dataDir.empty()) {
        engine::DataFolder::SetOverride(o.dataDir);
    }
    OpenLogFile();

    int status = 0;
    {
        auto backend = engine::CreateBackend(o.headless, o.width, o.height);
        if (!backend) {
            std::cerr << "puzzlewink: cannot open a window (see the log above); "
                         "--headless runs without one\n";
            return 1;
        }
        std::unique_ptr<engine::Clock> clock;
        if (backend->headless())
            clock = std::make_unique<engine::HeadlessClock>();
        else
            clock = std::make_unique<engine::RealClock>();
        engine::World world(std::move(clock));
        engine::PointerRouter::Install(world);
        ApplyServiceOptions(o, backend->headless());
        LocalizationSetup::SetStartupLanguage(o.language);
#if PW_HAVE_SDL
        // The window plays sound; headless runs keep the silent, time-accurate output.
        if (!backend->headless()) {
            engine::Url::SetMode(engine::Url::Mode::Desktop);  // links open in the browser
            if (auto speaker = engine::SdlAudio::Open())
                engine::AudioSystem::Install(world, std::move(speaker));
        }
#endif
        std::filesystem::path scene =
            ResolveScene(o.autoplay && o.scene.empty() ? "scenes/Game.json" : o.scene);
        engine::LoadedScene loaded = engine::LoadSceneFromFile(scene);
        if (!loaded.ok()) {
            std::cerr << "puzzlewink: cannot load scene: " << loaded.error << "\n";
            return 1;
        }
        AutoplayRunner* autoplay = o.autoplay ? StartAutoplay() : nullptr;
        status = RunLoop(world, *backend, o);
        if (autoplay) {
            autoplay->Stop("the run ended before the level finished");
            status = autoplay->exitCode();
        }
        // Quitting: components save what they own, then the preferences reach the disk.
        world.SendApplicationQuit();
        engine::Prefs::Flush();
    }
    engine::Log::SetFile({});
    CleanUpAutoplayData(autoplayData);
    return status;
}

}  // namespace app
