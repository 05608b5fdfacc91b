// The command line and the run loop of the game.
#include "app/App.h"

#include <cstdio>
#include <iostream>

#include "app/Options.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/serialize/Dump.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"

namespace app {
namespace {

constexpr const char* kDefaultScene = "scenes/Sandbox.json";

std::filesystem::path ResolveScene(const std::string& scene) {
    if (scene.empty()) return engine::Content::Path(kDefaultScene);
    std::filesystem::path p(scene);
    std::error_code ec;
    if (p.is_relative() && !std::filesystem::exists(p, ec) &&
        std::filesystem::exists(engine::Content::Path(p), ec))
        return engine::Content::Path(p);  // "scenes/Game.json" works from any folder
    return p;
}

int RunHeadless(engine::World& world, const Options& o) {
    // Without a frame limit a headless run would never end: one minute of game is the default.
    const int frames = o.frames >= 0 ? o.frames : 3600;
    for (int i = 0; i < frames; ++i) world.Step();
    return 0;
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

    if (!o.dataDir.empty()) engine::DataFolder::SetOverride(o.dataDir);
    engine::Log::SetFile(engine::DataFolder::Join("puzzlewink.log"));

    int status = 0;
    {
        engine::World world;
        std::filesystem::path scene = ResolveScene(o.scene);
        engine::LoadedScene loaded = engine::LoadSceneFromFile(scene);
        if (!loaded.ok()) {
            std::cerr << "puzzlewink: cannot load scene: " << loaded.error << "\n";
            return 1;
        }
        status = RunHeadless(world, o);
        // Quitting: components save what they own, then the preferences reach the disk.
        world.SendApplicationQuit();
        engine::Prefs::Flush();
    }
    engine::Log::SetFile({});
    return status;
}

}  // namespace app
