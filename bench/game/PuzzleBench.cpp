// Puzzle kinds: the erased share of a 512 x 512 scratch card read on release, one frame of
// brushing a fast stroke, and the level switch into a level of each kind (the longest frame from
// InitLevel to ten frames after the new level's first, template loaded, not preloaded, draw list
// built and sprites decoded).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "GameScene.h"
#include "game/foundation/EventDispatcher.h"
#include "game/levelflow/LevelManager.h"
#include "engine/core/World.h"
#include "engine/render/ScratchCard.h"

namespace {

using bench::BenchWorld;
using bench::GameScene;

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

// Switches from Level_1 into the kind's level without a preload (the slower case) and keeps
// the longest frame of the switch and of the level's first ten frames.
void BM_LevelSwitchIntoKind(benchmark::State& state, const char* stage) {
    GameScene scene(stage, /*drawn=*/true);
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
        scene.bench.world->RunFor(1.1);    // Level_1's preload of the next level lands
        scene.manager->nextLevel.reset();  // measure the load, not the preload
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

BENCHMARK_CAPTURE(BM_LevelSwitchIntoKind, Drag, "Level_4")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_LevelSwitchIntoKind, Erase, "Level_5")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_LevelSwitchIntoKind, Magnifier, "Level_6")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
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
