// Updating and starting 32,768 one-float tweens (0 -> 1 over 1 s, OutQuad, 1/60 s frames):
// ours, tweeny on the same workload, and a plain array doing the same arithmetic.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>
#include <cstdint>  // tweeny's headers use the fixed-width types without including it

#include <algorithm>
#include <vector>

#include "AllocCounter.h"
#include "Ratios.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace {

constexpr int kTweens = 32768;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Frames timed per batch: every tween is still running in each of them (a 1 s tween ends in
// frame 60); the batch is then set back to the start outside the timing.
constexpr int kFramesPerBatch = 58;

engine::Tween StartFloatTween(float* value) {
    return engine::Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f,
                              1.0f)
        .SetEase(engine::Ease::OutQuad);
}

// Runs `frame` in the timed loop and `reset` (untimed) whenever a batch of frames is used up.
template <class Frame, class Reset>
void RunBatched(benchmark::State& state, Frame frame, Reset reset) {
    reset();
    int left = kFramesPerBatch;
    for (auto _ : state) {
        if (left-- == 0) {
            state.PauseTiming();
            reset();
            left = kFramesPerBatch - 1;
            state.ResumeTiming();
        }
        frame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// One frame of the tween manager with 32,768 running float tweens.
void BM_TweenUpdate32k(benchmark::State& state) {
    engine::World world;
    engine::TweenManager& tweens = world.tweens();
    std::vector<float> values(kTweens, 0.0f);
    long allocations = 0;
    RunBatched(
        state,
        [&] {
            AllocationCount count;
            tweens.Update(kFrameSeconds, kFrameSeconds);
            allocations += count.sinceStart();
        },
        [&] {
            tweens.KillAll();
            for (float& v : values) {
                v = 0.0f;
                StartFloatTween(&v);
            }
            tweens.Update(kFrameSeconds, kFrameSeconds);  // reads the start values
        });
    benchmark::DoNotOptimize(values.data());
    state.counters["allocs_per_update"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["running"] = tweens.CountActive();
}
BENCHMARK(BM_TweenUpdate32k)->Unit(benchmark::kMicrosecond);

// The same workload on tweeny: each tween is stepped and its value stored.
void BM_TweenUpdate32k_Tweeny(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(
            tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::quadraticOut));
    std::vector<float> values(kTweens, 0.0f);
    RunBatched(
        state,
        [&] {
            for (std::size_t i = 0; i < tweens.size(); ++i)
                values[i] = tweens[i].step(kFrameSeconds);
        },
        [&] {
            for (std::size_t i = 0; i < tweens.size(); ++i)
                values[i] = tweens[i].seek(0.0f);
            for (std::size_t i = 0; i < tweens.size(); ++i)
                values[i] = tweens[i].step(kFrameSeconds);
        });
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenUpdate32k_Tweeny)->Unit(benchmark::kMicrosecond);

// The floor: the arithmetic of the workload over plain arrays, nothing else.
void BM_TweenUpdate32k_Floor(benchmark::State& state) {
    std::vector<float> elapsed(kTweens), start(kTweens, 0.0f), change(kTweens, 1.0f),
        invDuration(kTweens, 1.0f), values(kTweens);
    RunBatched(
        state,
        [&] {
            for (int i = 0; i < kTweens; ++i) {
                elapsed[i] += kFrameSeconds;
                float t = std::min(elapsed[i] * invDuration[i], 1.0f);
                values[i] = start[i] + change[i] * engine::easing::OutQuad(t);
            }
            benchmark::DoNotOptimize(values.data());
        },
        [&] {
            for (int i = 0; i < kTweens; ++i)
                elapsed[i] = kFrameSeconds;
        });
}
BENCHMARK(BM_TweenUpdate32k_Floor)->Unit(benchmark::kMicrosecond);

bench::RatioGoal kUpdateVsPeer("BM_TweenUpdate32k", "BM_TweenUpdate32k_Tweeny", 0.8);
bench::RatioGoal kUpdateVsFloor("BM_TweenUpdate32k", "BM_TweenUpdate32k_Floor", 8.0);

// Starting 32,768 tweens into a warmed-up pool (killing them between iterations is not timed).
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

// Building 32,768 tweeny tweens of the same workload into reserved storage.
void BM_TweenStart32k_Tweeny(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i)
            tweens.push_back(
                tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::quadraticOut));
        benchmark::DoNotOptimize(tweens.data());
        state.PauseTiming();
        tweens.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStart32k_Tweeny)->Unit(benchmark::kMicrosecond);

bench::RatioGoal kStartVsPeer("BM_TweenStart32k", "BM_TweenStart32k_Tweeny", 1.0);

}  // namespace
