// A level switch into each of the find, option and drawing kinds: every frame from InitLevel to
// ten frames after the new level's first one, with the template loaded (not preloaded), so the
// load, the instantiation and the kind's first-frame set-up all fall inside the measured frames.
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
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFramesAfterShown = 10;

// The game scene in a fresh data folder on a catalogue of Level_1 and one stage of the kind.
class KindSwitchScene {
  public:
    explicit KindSwitchScene(const std::string& stage) {
        char pattern[] = "/tmp/pw-kindbench-XXXXXX";
        folder_ = mkdtemp(pattern);
        engine::DataFolder::SetOverride(folder_);
        engine::Prefs::ResetForTests();
        engine::Log::SetConsoleEnabled(getenv("PW_BENCH_LOG") != nullptr);
        world.emplace();
        engine::LoadedScene loaded =
            engine::LoadSceneFromFile(engine::Content::Path("scenes/Game.json"));
        if (!loaded.ok()) {
            error = loaded.error;
            return;
        }
        StagesAsset& stages = *DataManager::stagesAsset();
        auto it = std::find_if(stages.list.begin(), stages.list.end(),
                               [&](const StageData& s) { return s.name == stage; });
        if (it == stages.list.end()) {
            error = stage + " is not in the catalogue";
            return;
        }
        StageData target = *it;
        target.index = 1;
        stages.list.resize(1);
        stages.list.push_back(target);
        EventDispatcher::Instance()->RegisterListener(
            EventID::InitLevelInfo,
            EventHandler::Function(this, [this](const EventParam&) { ++shown; }));
        while (shown < 1)
            world->Step();
    }
    ~KindSwitchScene() {
        world.reset();
        engine::Prefs::ResetForTests();
        engine::DataFolder::Reset();
        engine::Log::SetConsoleEnabled(true);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    void Select(int index) {
        StagesAsset& stages = *DataManager::stagesAsset();
        stages.list[static_cast<size_t>(index)].isUnlocked = true;
        DataManager::SetCurrentStage(&stages.list[static_cast<size_t>(index)]);
    }
    double TimedStep() {
        const auto start = Clock::now();
        world->Step();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    std::optional<engine::World> world;
    int shown = 0;
    std::string error;

  private:
    fs::path folder_;
};

void BM_LevelSwitchIntoKind(benchmark::State& state, const char* stage) {
    KindSwitchScene scene(stage);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    double longestFrame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back on Level_1 with nothing preloaded, then into the kind's stage.
        scene.Select(0);
        EventDispatcher::Instance()->PostEvent(EventID::InitLevel);
        const int back = scene.shown + 1;
        while (scene.shown < back)
            scene.world->Step();
        scene.world->RunFor(1.1);  // Level_1's preload of the kind's stage lands and is dropped
        if (auto* manager = scene.world->FindObject("LevelManager")->GetComponent<LevelManager>())
            manager->nextLevel.reset();
        scene.Select(1);
        const int target = scene.shown + 1;
        state.ResumeTiming();

        EventDispatcher::Instance()->PostEvent(EventID::InitLevel);
        while (scene.shown < target)
            longestFrame = std::max(longestFrame, scene.TimedStep());
        for (int i = 0; i < kFramesAfterShown; ++i)
            longestFrame = std::max(longestFrame, scene.TimedStep());
    }
    state.counters["longest_frame_ms"] = longestFrame * 1000.0;
}
BENCHMARK_CAPTURE(BM_LevelSwitchIntoKind, Find, "Level_10")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_LevelSwitchIntoKind, Option, "Level_11")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_LevelSwitchIntoKind, Drawing, "Level_12")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
