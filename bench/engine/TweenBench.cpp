// Updating and starting 32,768 one-float tweens (0 -> 1 over 1 s, OutQuad, 1/60 s frames):
// ours on a fresh pool and on one churned by mixed play, tweeny on the same workload, and a
// plain array doing the same arithmetic; then the mixed workload of TweenWorkload.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "AllocCounter.h"
#include "Ratios.h"
#include "TweenWorkload.h"

namespace {

using namespace tweenbench;

// One frame of the tween manager with 32,768 running float tweens; `churned`: in a manager that
// ran the mixed workload first.
void TweenUpdate32k(benchmark::State& state, bool churned) {
    engine::World world;
    engine::TweenManager& tweens = world.tweens();
    if (churned) ChurnPool(tweens);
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
void BM_TweenUpdate32k(benchmark::State& state) {
    TweenUpdate32k(state, false);
}
BENCHMARK(BM_TweenUpdate32k)->Unit(benchmark::kMicrosecond);
void BM_TweenUpdate32k_Churned(benchmark::State& state) {
    TweenUpdate32k(state, true);
}
BENCHMARK(BM_TweenUpdate32k_Churned)->Unit(benchmark::kMicrosecond);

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
bench::RatioGoal kUpdateChurnedVsPeer("BM_TweenUpdate32k_Churned", "BM_TweenUpdate32k_Tweeny", 0.8);
bench::RatioGoal kUpdateVsFloor("BM_TweenUpdate32k", "BM_TweenUpdate32k_Floor", 8.0);

// Starting 32,768 tweens into a warmed-up pool (killing them between iterations is not timed);
// `churned`: the pool was warmed up by the mixed workload.
void TweenStart32k(benchmark::State& state, bool churned) {
    engine::World world;
    std::vector<float> values(kTweens, 0.0f);
    engine::TweenManager& tweens = world.tweens();
    if (churned) {
        ChurnPool(tweens);
    } else {
        for (float& v : values)  // warm-up: grows the pool and the active list once
            StartFloatTween(&v);
        tweens.KillAll();
    }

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
void BM_TweenStart32k(benchmark::State& state) {
    TweenStart32k(state, false);
}
BENCHMARK(BM_TweenStart32k)->Unit(benchmark::kMicrosecond);
void BM_TweenStart32k_Churned(benchmark::State& state) {
    TweenStart32k(state, true);
}
BENCHMARK(BM_TweenStart32k_Churned)->Unit(benchmark::kMicrosecond);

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

bench::RatioGoal kStartVsPeer("BM_TweenStart32k", "BM_TweenStart32k_Tweeny", 0.8);
bench::RatioGoal kStartChurnedVsPeer("BM_TweenStart32k_Churned", "BM_TweenStart32k_Tweeny", 0.8);

// A whole life: 32,768 tweens started, played frame by frame to their end (60 frames) and
// recycled. `churned`: in a manager that ran the mixed workload first.
void TweenLife32k(benchmark::State& state, bool churned) {
    engine::World world;
    engine::TweenManager& tweens = world.tweens();
    if (churned) ChurnPool(tweens);
    std::vector<float> values(kTweens, 0.0f);
    for (auto _ : state) {
        for (float& v : values) {
            v = 0.0f;
            StartFloatTween(&v);
        }
        for (int frame = 0; frame < 61; ++frame)
            tweens.Update(kFrameSeconds, kFrameSeconds);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["running"] = tweens.CountActive();  // 0: every tween ended
    state.SetItemsProcessed(state.iterations() * kTweens);
}
void BM_TweenLife32k(benchmark::State& state) {
    TweenLife32k(state, false);
}
BENCHMARK(BM_TweenLife32k)->Unit(benchmark::kMillisecond);
void BM_TweenLife32k_Churned(benchmark::State& state) {
    TweenLife32k(state, true);
}
BENCHMARK(BM_TweenLife32k_Churned)->Unit(benchmark::kMillisecond);

void BM_TweenLife32k_Tweeny(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    std::vector<float> values(kTweens, 0.0f);
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i)
            tweens.push_back(
                tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::quadraticOut));
        for (int frame = 0; frame < 61; ++frame)
            for (std::size_t i = 0; i < tweens.size(); ++i)
                values[i] = tweens[i].step(kFrameSeconds);
        tweens.clear();
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenLife32k_Tweeny)->Unit(benchmark::kMillisecond);

bench::RatioGoal kLifeVsPeer("BM_TweenLife32k", "BM_TweenLife32k_Tweeny", 0.8);
bench::RatioGoal kLifeChurnedVsPeer("BM_TweenLife32k_Churned", "BM_TweenLife32k_Tweeny", 0.8);

// The mixed workload, one frame: 32,768 tweens of ten eases and 0.1-2 s, about 500 of them
// ending and replaced each frame, one in ten with an update callback.
void BM_TweenMixedFrame(benchmark::State& state) {
    engine::World world;
    MixedOnEngine mixed(kTweens);
    mixed.StartAll();
    for (int frame = 0; frame < 240; ++frame)  // past the first wave of endings
        mixed.Frame(world.tweens());
    for (auto _ : state)
        mixed.Frame(world.tweens());
    benchmark::DoNotOptimize(mixed.values());
    state.counters["callbacks"] = static_cast<double>(mixed.updates());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenMixedFrame)->Unit(benchmark::kMicrosecond);

void BM_TweenMixedFrame_Tweeny(benchmark::State& state) {
    MixedOnTweeny mixed(kTweens);
    mixed.StartAll();
    for (int frame = 0; frame < 240; ++frame)
        mixed.Frame();
    for (auto _ : state)
        mixed.Frame();
    benchmark::DoNotOptimize(mixed.values());
    state.counters["callbacks"] = static_cast<double>(mixed.updates());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenMixedFrame_Tweeny)->Unit(benchmark::kMicrosecond);

bench::RatioGoal kMixedVsPeer("BM_TweenMixedFrame", "BM_TweenMixedFrame_Tweeny", 0.8);

// Starting the 32,768 tweens of the mixed workload into a manager that ran it before.
void BM_TweenMixedStart(benchmark::State& state) {
    engine::World world;
    ChurnPool(world.tweens());
    MixedOnEngine mixed(kTweens);
    for (auto _ : state) {
        mixed.StartAll();
        state.PauseTiming();
        world.tweens().KillAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenMixedStart)->Unit(benchmark::kMicrosecond);

void BM_TweenMixedStart_Tweeny(benchmark::State& state) {
    MixedOnTweeny mixed(kTweens);
    for (auto _ : state) {
        mixed.StartAll();  // clears the previous set first, as KillAll does (untimed) for ours
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenMixedStart_Tweeny)->Unit(benchmark::kMicrosecond);

bench::RatioGoal kMixedStartVsPeer("BM_TweenMixedStart", "BM_TweenMixedStart_Tweeny", 0.8);

// Start, one frame and a kill by handle of 32,768 tweens, every frame, in a churned manager.
void BM_TweenStartUpdateKill32k(benchmark::State& state) {
    engine::World world;
    engine::TweenManager& tweens = world.tweens();
    ChurnPool(tweens);
    std::vector<float> values(kTweens, 0.0f);
    std::vector<engine::Tween> handles(kTweens);
    for (auto _ : state) {
        for (std::size_t i = 0; i < handles.size(); ++i)
            handles[i] = StartFloatTween(&values[i]);
        tweens.Update(kFrameSeconds, kFrameSeconds);
        for (engine::Tween& t : handles)
            t.Kill();
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStartUpdateKill32k)->Unit(benchmark::kMicrosecond);

void BM_TweenStartUpdateKill32k_Tweeny(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    std::vector<float> values(kTweens, 0.0f);
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i)
            tweens.push_back(
                tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::quadraticOut));
        for (std::size_t i = 0; i < tweens.size(); ++i)
            values[i] = tweens[i].step(kFrameSeconds);
        tweens.clear();
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStartUpdateKill32k_Tweeny)->Unit(benchmark::kMicrosecond);

bench::RatioGoal kStartUpdateKillVsPeer("BM_TweenStartUpdateKill32k",
                                        "BM_TweenStartUpdateKill32k_Tweeny", 0.8);

}  // namespace
