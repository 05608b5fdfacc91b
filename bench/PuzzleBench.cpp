// Puzzle kinds: the erased share of a 512 x 512 scratch card read on release, one frame of
// brushing a fast stroke, and the level switch into a drag, erase and magnifier level (the
// longest frame from InitLevel to the new level's first frames, draw list included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "data/DataManager.h"
#include "foundation/EventDispatcher.h"
#include "levelflow/LevelManager.h"
#include "platform/backend/headless/OffscreenServices.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScratchCard.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchWorld {
  public:
    BenchWorld() {
        char pattern[] = "/tmp/pw-puzzlebench-XXXXXX";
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
        fs::remove_all(folder_, ec);
    }
    std::optional<engine::World> world;

  private:
    fs::path folder_;
};

// A 512 x 512 card at 100 texels per unit (5.12 units wide), brush radius 0.4 units.
engine::ScratchCard* MakeCard() {
    engine::Sprite s;
    s.id = "bench/card512";
    s.texture = engine::Textures::FromImage(
        s.id, engine::Image::Filled(512, 512, engine::Color{0.3f, 0.6f, 0.3f, 1}));
    s.rect = {0, 0, 512, 512};
    s.pixelsPerUnit = 100;
    engine::SpriteRegistry::Register(s);
    auto* card = engine::GameObject::Create("Card")->AddComponent<engine::ScratchCard>();
    card->sprite = engine::ContentId{"bench/card512"};
    card->brushRadius = 0.4f;
    return card;
}

// The share read on release after a rubbed card: what the erase level's release test reads.
void BM_ScratchCardErasedFractionOnRelease512(benchmark::State& state) {
    BenchWorld bench;
    engine::ScratchCard* card = MakeCard();
    for (float y = -2.4f; y <= 2.4f; y += 0.9f)
        card->EraseStroke({-2.5f, y}, {2.5f, y + 0.3f});
    for (auto _ : state)
        benchmark::DoNotOptimize(card->EraseProgress());
    state.counters["erased"] = card->EraseProgress();
}
BENCHMARK(BM_ScratchCardErasedFractionOnRelease512)->Unit(benchmark::kMicrosecond);

// One frame of a fast stroke: the finger crosses 3.5 units (350 texels) diagonally in a frame.
void BM_ScratchCardFastStrokeFrame(benchmark::State& state) {
    BenchWorld bench;
    engine::ScratchCard* card = MakeCard();
    int i = 0;
    for (auto _ : state) {
        // Strokes in turn over fresh and erased parts, so both paths are in the figure.
        const float o = static_cast<float>(i++ % 8) * 0.3f - 1.2f;
        card->EraseStroke({-2.0f + o, -1.8f}, {0.5f + o, 1.8f});
        benchmark::DoNotOptimize(card->erasedPixels());
    }
}
BENCHMARK(BM_ScratchCardFastStrokeFrame)->Unit(benchmark::kMicrosecond);

// The game scene on a catalogue of Level_1 and one level of the kind under test.
struct GameScene {
    BenchWorld bench;
    std::optional<engine::RenderSystem> render;
    int shown = 0;
    std::string error;

    explicit GameScene(const std::string& levelName) {
        engine::LoadedScene loaded =
            engine::LoadSceneFromFile(engine::Content::Path("scenes/Game.json"));
        if (!loaded.ok()) {
            error = loaded.error;
            return;
        }
        render.emplace(*bench.world);
        // Real sprite pixels, as the game decodes them on first use (a card copies its cover's).
        if (!engine::ImageIO::codec()) engine::ImageIO::SetCodec(engine::MakeSdlImageCodec());
        auto& list = DataManager::stagesAsset()->list;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const StageData& s) { return s.name == levelName; });
        if (it == list.end()) {
            error = levelName + " is not in the catalogue";
            return;
        }
        StageData level = *it;
        list.resize(2);
        level.index = 1;
        list[1] = level;
        EventDispatcher::Instance()->RegisterListener(
            EventID::InitLevelInfo,
            EventHandler::Function(this, [this](const EventParam&) { ++shown; }));
        while (shown < 1)
            bench.world->Step();
    }
    void Select(int index) {
        StagesAsset& stages = *DataManager::stagesAsset();
        stages.list[static_cast<size_t>(index)].isUnlocked = true;
        DataManager::SetCurrentStage(&stages.list[static_cast<size_t>(index)]);
    }
    double TimedStep() {
        const auto start = Clock::now();
        bench.world->Step();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

// Switches from Level_1 into the kind's level without a preload (the slower case) and keeps
// the longest frame of the switch and of the level's first ten frames.
void LevelSwitchInto(benchmark::State& state, const std::string& levelName) {
    GameScene scene(levelName);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    double longestFrame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Select(0);
        EventDispatcher::Instance()->PostEvent(EventID::InitLevel);
        const int back = scene.shown + 1;
        while (scene.shown < back)
            scene.bench.world->Step();
        scene.bench.world->RunFor(1.1);  // Level_1's preload of the next level lands
        auto* manager = scene.bench.world->FindObject("LevelManager")->GetComponent<LevelManager>();
        manager->nextLevel.reset();  // measure the load, not the preload
        scene.Select(1);
        const int target = scene.shown + 1;
        state.ResumeTiming();

        EventDispatcher::Instance()->PostEvent(EventID::InitLevel);
        while (scene.shown < target)
            longestFrame = std::max(longestFrame, scene.TimedStep());
        for (int f = 0; f < 10; ++f)
            longestFrame = std::max(longestFrame, scene.TimedStep());
    }
    state.counters["longest_frame_ms"] = longestFrame * 1000.0;
}

void BM_LevelSwitchIntoDrag(benchmark::State& state) {
    LevelSwitchInto(state, "Level_4");
}
void BM_LevelSwitchIntoErase(benchmark::State& state) {
    LevelSwitchInto(state, "Level_5");
}
void BM_LevelSwitchIntoMagnifier(benchmark::State& state) {
    LevelSwitchInto(state, "Level_6");
}
BENCHMARK(BM_LevelSwitchIntoDrag)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LevelSwitchIntoErase)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LevelSwitchIntoMagnifier)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
