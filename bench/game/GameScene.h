// Fixtures of the benchmarks that run the game: a world in a fresh data folder, and the game
// scene on a two-stage catalogue (Level_1 and one stage under test).
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/backend/headless/PngCodec.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "game/data/DataManager.h"
#include "game/foundation/EventDispatcher.h"
#include "game/levelflow/LevelManager.h"

namespace bench {

// A world in a fresh data folder; removed with everything in it. PW_BENCH_LOG=1 shows the log.
class BenchWorld {
  public:
    BenchWorld() {
        char pattern[] = "/tmp/pw-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        engine::DataFolder::SetOverride(folder_);
        engine::Prefs::ResetForTests();
        engine::Log::SetConsoleEnabled(getenv("PW_BENCH_LOG") != nullptr);
        world.emplace();
    }
    ~BenchWorld() {
        world.reset();
        engine::Prefs::ResetForTests();
        engine::DataFolder::Reset();
        engine::Log::SetConsoleEnabled(true);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    std::optional<engine::World> world;

  private:
    std::filesystem::path folder_;
};

// The game scene on a catalogue of Level_1 and `stage` (as its second entry), with Level_1
// shown. `drawn` also builds the draw list each frame and decodes real sprite pixels, as the
// game does on first use.
struct GameScene {
    BenchWorld bench;
    std::optional<engine::RenderSystem> render;
    LevelManager* manager = nullptr;
    int shown = 0;      // InitLevelInfo posts
    std::string error;  // why the scene is not usable; empty when it is

    explicit GameScene(const std::string& stage = "Level_2", bool drawn = false) {
        engine::LoadedScene loaded =
            engine::LoadSceneFromFile(engine::Content::Path("scenes/Game.json"));
        if (!loaded.ok()) {
            error = loaded.error;
            return;
        }
        if (drawn) {
            render.emplace(*bench.world);
            if (!engine::ImageIO::codec()) engine::ImageIO::SetCodec(engine::MakePngCodec());
        }
        auto& list = DataManager::stagesAsset()->list;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const StageData& s) { return s.name == stage; });
        if (it == list.end()) {
            error = stage + " is not in the catalogue";
            return;
        }
        StageData second = *it;
        second.index = 1;
        list.resize(2);
        list[1] = second;
        manager = bench.world->FindObject("LevelManager")->GetComponent<LevelManager>();
        EventDispatcher::Instance()->RegisterListener(
            EventID::InitLevelInfo,
            EventHandler::Function(this, [this](const EventParam&) { ++shown; }));
        StepUntilShown(1);
    }
    void StepUntilShown(int count) {
        while (shown < count)
            bench.world->Step();
    }
    void Select(int index) {
        StagesAsset& stages = *DataManager::stagesAsset();
        stages.list[static_cast<size_t>(index)].isUnlocked = true;
        DataManager::SetCurrentStage(&stages.list[static_cast<size_t>(index)]);
    }
    // One timed frame (wall-clock seconds).
    double TimedStep() {
        const auto start = std::chrono::steady_clock::now();
        bench.world->Step();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

}  // namespace bench
