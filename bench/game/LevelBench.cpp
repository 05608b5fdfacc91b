// Level switches on the game scene (InitLevel to the new level's first frame) with and without
// the preload, the longest frame of a switch, and the win handling's save over 1,000 stages.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "GameScene.h"
#include "engine/sdk/Notifications.h"
#include "game/data/DataManager.h"
#include "game/foundation/EventDispatcher.h"
#include "game/levelflow/GameCoreManager.h"
#include "game/levelflow/LevelManager.h"

namespace {

using bench::BenchWorld;
using bench::GameScene;
using Clock = std::chrono::steady_clock;

// Level_1 is shown and Level_2 preloaded; the switch to Level_2 takes the preload.
void BM_LevelSwitchPreloaded(benchmark::State& state) {
    GameScene scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    double longestFrame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Select(0);
        EventDispatcher::Instance()->PostEvent(EventID::InitLevel);
        scene.StepUntilShown(scene.shown + 1);
        scene.bench.world->RunFor(1.1);  // the preload of Level_2 arrives
        if (!scene.manager->nextLevel) state.SkipWithError("no preload");
        scene.Select(1);
        const int before = scene.shown;
        state.ResumeTiming();

        const auto start = Clock::now();
        EventDispatcher::Instance()->PostEvent(EventID::InitLevel);
        scene.bench.world->Step();  // the new level's first frame
        benchmark::DoNotOptimize(scene.shown);
        state.PauseTiming();
        longestFrame =
            std::max(longestFrame, std::chrono::duration<double>(Clock::now() - start).count());
        if (scene.shown != before + 1) state.SkipWithError("the preloaded level did not show");
        state.ResumeTiming();
    }
    state.counters["longest_switch_ms"] = longestFrame * 1000.0;
}
BENCHMARK(BM_LevelSwitchPreloaded)->Unit(benchmark::kMillisecond)->Iterations(20);

// Level_1 is shown with nothing preloaded; the switch to Level_2 loads its template.
void BM_LevelSwitchLoaded(benchmark::State& state) {
    GameScene scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    double longestFrame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Select(1);
        EventDispatcher::Instance()->PostEvent(EventID::InitLevel);
        scene.StepUntilShown(scene.shown + 1);  // Level_2: nothing after it to preload
        scene.Select(0);
        const int target = scene.shown + 1;
        state.ResumeTiming();

        EventDispatcher::Instance()->PostEvent(EventID::InitLevel);
        while (scene.shown < target)
            longestFrame = std::max(longestFrame, scene.TimedStep());
        longestFrame = std::max(longestFrame, scene.TimedStep());  // its first frame
        state.PauseTiming();
        // Let the 1 s preload timer of Level_1 pass so it cannot land in the next iteration.
        scene.bench.world->RunFor(1.1);
        scene.manager->nextLevel.reset();
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longestFrame * 1000.0;
}
BENCHMARK(BM_LevelSwitchLoaded)->Unit(benchmark::kMillisecond)->Iterations(20);

// One accepted pass on a catalogue of 1,000 stages: the win handling and its save.
void BM_WinHandleSave1000Stages(benchmark::State& state) {
    BenchWorld bench;
    engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    DataManager::stagesAsset()->AddLevel(1000);
    DataManager::stagesAsset()->list[0].isUnlocked = true;
    auto* core = engine::GameObject::Create("GameCoreManager")->AddComponent<GameCoreManager>();
    bench.world->Step();  // the data loads
    for (auto _ : state) {
        EventDispatcher::Instance()->PostEvent(EventID::InitLevel);  // clears the win flag
        EventDispatcher::Instance()->PostEvent(EventID::OnCheckLevelPass);
        benchmark::DoNotOptimize(core->isWin);
    }
}
BENCHMARK(BM_WinHandleSave1000Stages)->Unit(benchmark::kMillisecond);

// A level win in the game scene as the player meets it: the win is posted, then the frames up to
// the victory popup run (the HUD reschedules the reminders, the stage is saved). Each frame is
// timed apart from the player's own save inside it (the save's time is taken out of the frame
// it ran in): `longest_frame_apart_from_save_ms` is what else of the win holds a frame. The
// reminders' schedule is written beside the frames, once per win.
void BM_WinFramesGameScene(benchmark::State& state) {
    GameScene scene("Level_2");
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    double longest = 0, longestApart = 0, saveInFrames = 0;
    long long writes = 0;
    // One frame's wall time, and the same without the saves it made.
    auto timed = [&](const std::function<void()>& frame) {
        const double savesBefore = DataManager::saveSecondsSpent();
        const auto start = std::chrono::steady_clock::now();
        frame();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double save = DataManager::saveSecondsSpent() - savesBefore;
        longest = std::max(longest, wall);
        longestApart = std::max(longestApart, wall - save);
        saveInFrames = std::max(saveInFrames, save);
    };
    for (auto _ : state) {
        state.PauseTiming();
        EventDispatcher::Instance()->PostEvent(EventID::InitLevel);  // clears the win flag
        engine::sdk::Notifications::Flush();
        const long long before = engine::sdk::Notifications::WritesDone();
        state.ResumeTiming();
        timed([&] {
            EventDispatcher::Instance()->PostEvent(EventID::OnCheckLevelPass);
            scene.bench.world->Step();  // the win frame itself
        });
        for (int i = 0; i < 10; ++i)
            timed([&] { scene.bench.world->Step(); });
        state.PauseTiming();
        engine::sdk::Notifications::Flush();
        writes += engine::sdk::Notifications::WritesDone() - before;
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longest * 1000.0;
    state.counters["save_in_frame_ms"] = saveInFrames * 1000.0;
    state.counters["longest_frame_apart_from_save_ms"] = longestApart * 1000.0;
    state.counters["schedule_writes_per_win"] =
        static_cast<double>(writes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WinFramesGameScene)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
