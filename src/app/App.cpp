// The command line and the run loop of the game.
#include "app/App.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "app/Autoplay.h"
#include "app/ContactSheet.h"
#include "app/Lint.h"
#include "app/Monkey.h"
#include "app/Options.h"
#include "app/ServiceOptions.h"
#include "app/SimulatedPlayer.h"
#include "app/SimulatedPlayers.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/Backend.h"
#include "engine/backend/ScreenshotWriter.h"
#include "engine/core/Application.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessInfo.h"
#include "engine/core/World.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/serialize/Dump.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "game/ui/LocalizationSetup.h"

#include <chrono>
#include <future>
#include <system_error>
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

// Everything one run of the game keeps alive. A browser runs the frames after Main has
// returned, so the run lives on the heap, shared by the frame callbacks.
struct Session {
    Options options;
    AutoplayData autoplayData;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::ScreenshotWriter> shots;
    AutoplayRunner* autoplay = nullptr;
    engine::Ref<MonkeyPlayer> monkey;
    engine::Ref<SimulatedPlayer> simulated;
    int frameLimit = -1;
    int framesRun = 0;
    bool paused = false;
    bool firstFrameStepped = false;
    int status = 0;

    ~Session() {
        if (backend) engine::DisconnectBackend();  // the hooks must not outlive the back-end
    }

    // Loads the scene and what drives the run; error text on failure. With `firstFrame` (a
    // loading thread beside the opening window) it also steps the first frame and decodes its
    // pictures, so the window only has to draw it.
    std::string Load(const std::filesystem::path& scene, bool firstFrame) {
        engine::LoadedScene loaded = engine::LoadSceneFromFile(scene);
        if (!loaded.ok()) return loaded.error;
        const Options& o = options;
        autoplay = o.autoplay ? StartAutoplay() : nullptr;
        if (o.monkeySeed >= 0 && o.skill >= 0)
            simulated = StartSimulatedPlayer(static_cast<std::uint32_t>(o.monkeySeed), o.skill, 0);
        else if (o.monkeySeed >= 0)
            monkey = StartMonkey(static_cast<std::uint32_t>(o.monkeySeed));
        if (autoplay) autoplay->stopBefore = o.autoplayUntil;
        render = std::make_unique<engine::RenderSystem>(*world);
        if (!o.screenshotDir.empty())
            shots =
                std::make_unique<engine::ScreenshotWriter>(o.screenshotDir, o.screenshotInterval);
        if (firstFrame) {
            world->Step();
            std::vector<engine::TextureId> pictures;
            for (const engine::DrawCommand& c : render->drawList().commands())
                if (c.kind == engine::CommandKind::Quad) pictures.push_back(c.texture);
            engine::Textures::DecodeAhead(pictures);
            firstFrameStepped = true;
        }
        return {};
    }

    // One frame; false when the run is over (frame limit, the window closing, Application::Quit).
    bool Frame() {
        if (frameLimit >= 0 && framesRun >= frameLimit) return false;
        ++framesRun;
        auto frameStart = std::chrono::steady_clock::now();
        engine::BackendEvents ev = backend->PollEvents();
        // SIGINT, SIGTERM and SIGHUP end the run like closing the window: the quit save runs.
        if (ev.quit || engine::QuitSignalReceived()) return false;
        if (ev.minimized && !paused) {
            paused = true;
            world->SendApplicationFocus(false);
            world->SendApplicationPause(true);
        }
        if (ev.restored && paused) {
            paused = false;
            world->SendApplicationPause(false);
            world->SendApplicationFocus(true);
        }
        if (ev.focusLost && !paused) world->SendApplicationFocus(false);
        if (ev.focusGained && !paused) world->SendApplicationFocus(true);
        for (const std::string& key : ev.keysPressed)
            HandleServiceKey(key);
        if (firstFrameStepped)
            firstFrameStepped = false;  // the loading thread stepped it
        else
            world->Step();
        // A preference changed in this frame reaches storage now (in the browser, IndexedDB
        // through the file hook), not only at quit: a killed run or a closed tab keeps it.
        engine::Prefs::WriteChanges();
        backend->Draw(render->drawList());
        if (shots) shots->MaybeScreenshot(*backend, world->frameCount());
        if (engine::Application::quitRequested()) return false;
        if (!backend->headless() && !backend->drivesFramesItself()) {
            // Vsync normally paces the window; this keeps the CPU idle where it does not
            // (minimised windows, drivers without vsync).
            int fps = engine::Application::targetFrameRate();
            auto budget = std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60));
            auto spent = std::chrono::steady_clock::now() - frameStart;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
        return true;
    }

    // After the last frame: quit callbacks save what they own, then preferences reach storage.
    void Finish() {
        if (autoplay) {
            autoplay->Stop("the run ended before the level finished");
            status = autoplay->exitCode();
        }
        if (MonkeyPlayer* m = monkey.get()) {
            m->Finish();
            status = m->exitCode();
        }
        if (SimulatedPlayer* p = simulated.get())
            std::cout << "simulated player: seed " << p->seed << ", skill " << p->skill << ", "
                      << p->levelsPassed() << " levels passed in " << p->tries() << " tries, "
                      << p->hints() << " hints"
                      << (p->leftForGood() ? "; left the game for good" : "") << "\n"
                      << std::flush;
        world->SendApplicationQuit();
        engine::Prefs::Flush();
        backend->FlushFiles();
        render.reset();
        shots.reset();
        world.reset();
        engine::DisconnectBackend();
        backend.reset();
        engine::Log::SetFile({});
        engine::DataFolder::Unlock();
        engine::Log::SetConsoleLevel(engine::LogLevel::Info);
        CleanUpAutoplayData(autoplayData);
    }
};

// The log goes to the data folder. Log::SetFile refuses a link in its place (appending to
// whatever it points at could damage a file the game never wrote) and keeps the file within its
// size limit with one older generation.
void OpenLogFile() {
    engine::Log::SetFile(engine::DataFolder::Join("puzzlewink.log"));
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
    if (o.players > 0) return RunSimulatedPlayers(o, std::cout, std::cerr);

    auto session = std::make_shared<Session>();
    session->options = o;
    AutoplayData& autoplayData = session->autoplayData;
    if (o.monkeySeed >= 0 && o.dataDir.empty()) {
        // A careless player starts from a fresh install unless told where to play.
        autoplayData = PrepareAutoplayData("");
        if (!autoplayData.error.empty()) {
            std::cerr << "puzzlewink: " << autoplayData.error << "\n";
            return 2;
        }
        engine::DataFolder::SetOverride(autoplayData.folder);
    } else if (o.autoplay) {
        autoplayData = PrepareAutoplayData(o.dataDir);
        if (!autoplayData.error.empty()) {
            std::cerr << "puzzlewink: " << autoplayData.error << "\n";
            return 2;
        }
        engine::DataFolder::SetOverride(autoplayData.folder);
    } else if (!o.dataDir.empty()) {
        engine::DataFolder::SetOverride(o.dataDir);
    }
    // Two runs on one folder would each write their own progress over the other's at quit.
    bool heldElsewhere = false;
    if (engine::FileResult locked = engine::DataFolder::Lock(&heldElsewhere); !locked) {
        if (heldElsewhere)
            std::cerr << "puzzlewink: the game is already running with the data folder "
                      << engine::DataFolder::Path().string()
                      << "; close it first, or start this one with another --data-dir\n";
        else
            std::cerr << "puzzlewink: cannot use the data folder: " << locked.error << "\n";
        CleanUpAutoplayData(autoplayData);
        return kExitDataFolderBusy;
    }
    engine::InstallQuitSignalHandlers();
    OpenLogFile();
    // The terminal shows warnings, errors and the start line; the log file keeps everything.
    engine::Log::SetConsoleLevel(o.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    engine::Log::Announce(engine::Application::productName() + " " +
                          engine::Application::version() + ", data folder " +
                          engine::DataFolder::Path().string());

    // A window opens on this thread while the game loads on another: most of a window's start
    // is the GL driver setting up and waiting on the display server, and loading needs neither.
    const bool loadBesideWindow = !o.headless && engine::ThreadsAvailable();
    session->backend = engine::CreateBackend(o.headless, o.width, o.height, !loadBesideWindow);
    if (!session->backend) {
        std::cerr << "puzzlewink: cannot open a window (see the log above); "
                     "--headless runs without one\n";
        return 1;
    }
    engine::Backend& backend = *session->backend;
    session->world = std::make_unique<engine::World>(backend.CreateClock());
    engine::World& world = *session->world;
    engine::PointerRouter::Install(world);
    ApplyServiceOptions(o, backend.headless());
    LocalizationSetup::SetStartupLanguage(o.language);
    engine::ConnectBackend(backend, world);
    std::filesystem::path scene =
        ResolveScene(o.autoplay && o.scene.empty() ? "scenes/Game.json" : o.scene);
    std::string loadError;
    std::future<std::string> loading;
    if (loadBesideWindow) {
        try {
            loading = std::async(std::launch::async,
                                 [&] { return session->Load(scene, /*firstFrame=*/true); });
        } catch (const std::system_error&) {
            // No thread to be had: open the window first, then load, one after the other.
        }
    }
    if (!backend.Open()) {
        if (loading.valid()) loading.wait();
        std::cerr << "puzzlewink: cannot open a window (see the log above); "
                     "--headless runs without one\n";
        return 1;
    }
    loadError = loading.valid() ? loading.get() : session->Load(scene, /*firstFrame=*/false);
    if (!loadError.empty()) {
        std::cerr << "puzzlewink: cannot load scene: " << loadError << "\n";
        return 1;
    }
    // Without a frame limit a headless run would never end: one minute of game is the default.
    // Autoplay ends the run itself (every level has a time limit).
    session->frameLimit = o.frames >= 0 ? o.frames : (o.headless && !o.autoplay ? 3600 : -1);
    backend.RunFrames([session] { return session->Frame(); }, [session] { session->Finish(); });
    return session->status;
}

}  // namespace app
