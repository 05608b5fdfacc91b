// Cost of updating and starting 32,000 tweens, and the heap allocations they make after warm-up.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocCounter.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace {

constexpr int kTweens = 32000;
constexpr float kFrameSeconds = 1.0f / 60.0f;

engine::Tween StartFloatTween(float* value) {
    // A long duration keeps every tween running for the whole benchmark.
    return engine::Tweens::To([value] { return *value; }, [value](float v) { *value = v; },
                              *value + 1.0f, 1.0e6f);
}

// One frame of 32,000 running float tweens (manager update only).
void BM_TweenUpdate32k(benchmark::State& state) {
    engine::World world;
    std::vector<float> values(kTweens, 0.0f);
    for (float& v : values)
        StartFloatTween(&v);
    engine::TweenManager& tweens = world.tweens();
    tweens.Update(kFrameSeconds, kFrameSeconds);  // warm-up: every tween reads its start value

    AllocationCount allocations;
    for (auto _ : state) {
        tweens.Update(kFrameSeconds, kFrameSeconds);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_update"] = benchmark::Counter(
        static_cast<double>(allocations.sinceStart()) / static_cast<double>(state.iterations()));
    state.counters["running"] = tweens.CountActive();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdate32k)->Unit(benchmark::kMicrosecond);

// Starting 32,000 tweens into a warmed-up pool (killing them between iterations is not timed).
void BM_TweenStart32k(benchmark::State& state) {
    engine::World world;
    std::vector<float> values(kTweens, 0.0f);
    engine::TweenManager& tweens = world.tweens();
    for (float& v : values)  // warm-up: grows the pool and the active list once
        StartFloatTween(&v);
    tweens.KillAll();

    long startAllocations = 0;
    for (auto _ : state) {
        AllocationCount allocations;
        for (float& v : values)
            benchmark::DoNotOptimize(StartFloatTween(&v));
        startAllocations += allocations.sinceStart();
        state.PauseTiming();
        tweens.KillAll();
        state.ResumeTiming();
    }
    state.counters["allocs_per_start"] =
        benchmark::Counter(static_cast<double>(startAllocations) /
                           (static_cast<double>(state.iterations()) * kTweens));
    state.counters["pool_slots"] = static_cast<double>(tweens.poolCapacity());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStart32k)->Unit(benchmark::kMicrosecond);

}  // namespace
