// Tween workloads shared by the tween benchmarks: the plain 32,768 OutQuad floats, and a mixed
// game-like load (ten eases, 0.1-2 s, tweens ending and being replaced every frame, one in ten
// with an update callback) run the same way on our manager and on tweeny.
#pragma once

#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>
#include <cstdint>  // tweeny's headers use the fixed-width types without including it

#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace tweenbench {

constexpr int kTweens = 32768;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Frames timed per batch: every tween is still running in each of them (a 1 s tween ends in
// frame 60); the batch is then set back to the start outside the timing.
constexpr int kFramesPerBatch = 58;

inline engine::Tween StartFloatTween(float* value) {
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

// One tween of the mixed workload: its ease (0-9), its length in whole frames (6-120, so both
// libraries end it in the same frame) and whether it carries an update callback.
struct MixedSpec {
    int ease = 0;
    int frames = 60;
    bool callback = false;
};

// A fixed pseudo-random list of specs, the same for every run and both libraries.
inline std::vector<MixedSpec> MixedSpecs(int count) {
    std::vector<MixedSpec> specs(static_cast<std::size_t>(count));
    std::uint32_t x = 0x9E3779B9u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (MixedSpec& s : specs) {
        s.ease = static_cast<int>(next() % 10);
        s.frames = 6 + static_cast<int>(next() % 115);
        s.callback = next() % 10 == 0;
    }
    return specs;
}

inline engine::Ease MixedEase(int i) {
    using E = engine::Ease;
    constexpr E kEases[10] = {E::Linear,  E::InSine,    E::OutSine, E::InOutSine, E::InQuad,
                              E::OutQuad, E::InOutQuad, E::InCubic, E::OutCubic,  E::InOutCubic};
    return kEases[i];
}

// Our side: one float per entry; a finished tween is replaced by a fresh one at once.
class MixedOnEngine {
  public:
    explicit MixedOnEngine(int count) : specs_(MixedSpecs(count)), values_(specs_.size()) {
        framesLeft_.resize(specs_.size());
    }

    void StartAll() {
        for (std::size_t i = 0; i < specs_.size(); ++i)
            Start(i);
    }

    void Start(std::size_t i) {
        float* value = &values_[i];
        *value = 0.0f;
        const MixedSpec& s = specs_[i];
        engine::Tween t =
            engine::Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f,
                               static_cast<float>(s.frames) * kFrameSeconds)
                .SetEase(MixedEase(s.ease));
        if (s.callback) t.OnUpdate([this] { ++updates_; });
        framesLeft_[i] = s.frames;
    }

    // One frame: the manager's update, then every tween that ended is started again.
    void Frame(engine::TweenManager& tweens) {
        tweens.Update(kFrameSeconds, kFrameSeconds);
        for (std::size_t i = 0; i < specs_.size(); ++i)
            if (--framesLeft_[i] == 0) Start(i);
    }

    long long updates() const { return updates_; }
    const float* values() const { return values_.data(); }

  private:
    std::vector<MixedSpec> specs_;
    std::vector<float> values_;
    std::vector<int> framesLeft_;
    long long updates_ = 0;
};

// tweeny's side of the same workload.
class MixedOnTweeny {
  public:
    explicit MixedOnTweeny(int count) : specs_(MixedSpecs(count)), values_(specs_.size()) {
        tweens_.reserve(specs_.size());
        framesLeft_.resize(specs_.size());
        steps_.resize(specs_.size());
    }

    void StartAll() {
        tweens_.clear();
        for (std::size_t i = 0; i < specs_.size(); ++i) {
            tweens_.push_back(Make(specs_[i]));
            Arm(i);
        }
    }

    void Start(std::size_t i) {
        tweens_[i] = Make(specs_[i]);
        Arm(i);
    }

    void Frame() {
        for (std::size_t i = 0; i < tweens_.size(); ++i)
            values_[i] = tweens_[i].step(steps_[i]);
        for (std::size_t i = 0; i < specs_.size(); ++i)
            if (--framesLeft_[i] == 0) Start(i);
    }

    long long updates() const { return updates_; }
    const float* values() const { return values_.data(); }

  private:
    tweeny::tween<float> Make(const MixedSpec& s) {
        const int ms = s.frames * 1000 / 60;
        auto base = tweeny::from(0.0f).to(1.0f).during(ms);
        using e = tweeny::easing;
        switch (s.ease) {
            case 0:
                base.via(e::linear);
                break;
            case 1:
                base.via(e::sinusoidalIn);
                break;
            case 2:
                base.via(e::sinusoidalOut);
                break;
            case 3:
                base.via(e::sinusoidalInOut);
                break;
            case 4:
                base.via(e::quadraticIn);
                break;
            case 5:
                base.via(e::quadraticOut);
                break;
            case 6:
                base.via(e::quadraticInOut);
                break;
            case 7:
                base.via(e::cubicIn);
                break;
            case 8:
                base.via(e::cubicOut);
                break;
            default:
                base.via(e::cubicInOut);
                break;
        }
        if (s.callback)
            base.onStep([this](float) {
                ++updates_;
                return false;
            });
        return base;
    }

    void Arm(std::size_t i) {
        framesLeft_[i] = specs_[i].frames;
        steps_[i] = 1.0f / static_cast<float>(specs_[i].frames);  // tweeny steps by progress
    }

    std::vector<MixedSpec> specs_;
    std::vector<tweeny::tween<float>> tweens_;
    std::vector<float> values_;
    std::vector<int> framesLeft_;
    std::vector<float> steps_;
    long long updates_ = 0;
};

// Leaves `tweens` as a game's manager is after a while of mixed play: its pool grown and its
// slots freed in the scattered order tweens happened to end in.
inline void ChurnPool(engine::TweenManager& tweens) {
    MixedOnEngine mixed(kTweens);
    mixed.StartAll();
    for (int frame = 0; frame < 240; ++frame)
        mixed.Frame(tweens);
    tweens.KillAll();
}

}  // namespace tweenbench
