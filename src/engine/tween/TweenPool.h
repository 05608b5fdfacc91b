// The tween manager's state: pooled tween slots and the per-slot records the tween sources share
// (TweenPool.cpp, TweenTargets.cpp, TweenTimeline.cpp, TweenManager.cpp). Not for game code.
//
// Storage: tweens live in fixed-size blocks of slots that never move, so references into a
// slot stay valid while callbacks create more tweens. A slot is identified by its index and a
// serial number that changes each time the slot is reused; handles carry both. Killed slots
// are only recycled by a compaction pass that runs outside callbacks, so a slot never changes
// identity under a callback that is still running on it.
//
// Layout: the frame loop reads the first two cache lines of a slot's Core and nothing else for a
// plain running value tween (one play, a built-in ease, no target): clock, ease, start and
// change values, then the setter. Everything read only when a tween starts, loops, finishes or
// is looked up lives further down or in the separate Cold array.
#pragma once

#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace tweenpool {

inline constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::uint32_t kBlockBits = 10;
inline constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
inline constexpr std::uint32_t kBlockMask = kBlockSize - 1;
// Seconds of slack when comparing summed frame steps with a duration (float steps such as
// 1/60 do not add up exactly).
inline constexpr double kTimeEpsilon = 1e-6;
// A sequence much shorter than a frame wraps many times per Update; beyond this it skips ahead.
inline constexpr int kMaxWrapsPerUpdate = 1000;
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class Kind : std::uint8_t { Value, Transform, Shake, Sequence, Callback };

enum Flag : std::uint32_t {
    kAlive = 1u << 0,
    kDelayDone = 1u << 1,
    kStarted = 1u << 2,  // start values read and OnStart fired
    kComplete = 1u << 3,
    kPaused = 1u << 4,
    kUnscaled = 1u << 5,
    kAutoKill = 1u << 6,
    kRelative = 1u << 7,
    kAlphaOnly = 1u << 8,
    kReached = 1u << 9,  // inside a sequence: the playhead is at or past the child's start
    kSnapping = 1u << 10,
    kFadeOut = 1u << 11,
    // Which callbacks are set, so the frame loop need not look at the cold data.
    kHasOnStart = 1u << 12,
    kHasOnUpdate = 1u << 13,
    kHasOnComplete = 1u << 14,
    // Anything that takes a tween off the frame loop's straight path: more than one loop, a
    // custom curve, a target or transform whose life must be checked.
    kIrregular = 1u << 15,
};

inline bool LifeOk(const detail::Lifeline* life) {
    return !life || (life->object && !life->object->destroying());
}

inline float SafeSeconds(float s) {
    return std::isfinite(s) && s > 0 ? s : 0.0f;
}

inline std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform in [0, 1) from a seed and a counter, without state.
inline float Unit(std::uint64_t seed, std::uint64_t k) {
    return static_cast<float>(SplitMix(seed ^ SplitMix(k)) >> 40) / static_cast<float>(1u << 24);
}

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace tweenpool

struct TweenManager::Impl {
    using Kind = tweenpool::Kind;

    struct alignas(64) Core {
        // Cache line 1: what every frame reads.
        std::uint64_t serial = 0;
        std::uint32_t flags = 0;
        Kind kind = Kind::Value;
        Ease ease = kDefaultEase;
        LoopType loopType = LoopType::Restart;
        std::uint8_t dims = 0;
        float duration = 0;     // seconds per loop
        float invDuration = 0;  // 1 / duration, 0 for a zero-length tween
        double elapsed = 0;     // seconds played after the delay
        float start[4] = {}, change[4] = {};
        // Cache line 2: the setter, called every frame; the loop count and delay beside it.
        detail::PackedSetter setter;
        int loops = 1;    // < 0 = forever
        float delay = 0;  // seconds
    };
    // Exactly the two lines: a frame streams through 128 bytes per tween and no more (a third
    // line in the same slot was fetched along with them, a third more memory traffic).
    static_assert(sizeof(Core) == 128);

    // Read when starting, finishing, or by sequences and transform tweens.
    struct Warm {
        double delayElapsed = 0;
        std::uint32_t parent = tweenpool::kNone;  // the sequence holding this tween
        detail::TransformProperty prop = detail::TransformProperty::Position;
        RotateMode rotateMode = RotateMode::Shortest;
        float (*curve)(float) = nullptr;
        const detail::Lifeline* subject = nullptr;  // the transform a transform tween writes
        const detail::Lifeline* target = nullptr;
        Transform* transform = nullptr;
    };

    // Everything else: callbacks, lifelines, the getter, end values, sequence and shake data.
    struct Cold {
        std::shared_ptr<detail::Lifeline> subjectLife, targetLife;
        std::uint32_t idKey = 0;
        float end[4] = {};
        long long loopCap = 0;  // > 0: a forever tween being completed stops after this many
        detail::PackedGetter getter;
        TweenCallback onStart, onUpdate, onComplete;
        // Sequence links (slot indices, kNone when absent).
        std::uint32_t first = tweenpool::kNone, last = tweenpool::kNone, next = tweenpool::kNone,
                      prev = tweenpool::kNone;
        double seqStart = 0;     // seconds into the parent's timeline
        double seqDuration = 0;  // length of this sequence's timeline, seconds
        double seqLastAdd = 0;   // start of the item added last (Join)
        double seqLastPos = 0;   // playhead of the previous evaluation in the current loop
        long long seqLoop = 0;   // loop being played
        // Shake.
        int vibrato = 10;
        float randomness = 90;
        std::uint64_t seed = 0;
    };

    // Counts nesting of operations that run user code; slots are only recycled at depth 0.
    // Recycling itself waits for the next Update (or a pool that ran dry), so killing many
    // tweens one by one between frames stays cheap.
    struct Busy {
        Impl& impl;
        explicit Busy(Impl& i) : impl(i) { ++impl.busy; }
        ~Busy() { --impl.busy; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

    std::vector<std::unique_ptr<Core[]>> hot;
    std::vector<std::unique_ptr<Warm[]>> warm;
    std::vector<std::unique_ptr<Cold[]>> cold;
    // Free slots, one bit each (set = free), handed out lowest first: tweens started together
    // then sit together in memory and in the active list's order, however the earlier ones
    // ended, so a frame streams through the pool instead of jumping about in it.
    std::vector<std::uint64_t> freeBits;
    std::size_t freeWord = 0;  // no free bit in the words below this one
    std::size_t freeCount = 0;
    // Top-level tweens in creation order; kNone marks one that moved into a sequence.
    std::vector<std::uint32_t> active;
    std::unordered_map<std::string, std::uint32_t, tweenpool::StringHash, std::equal_to<>> ids;
    int busy = 0;
    bool needsCompact = false;
    std::size_t deadTop = 0;  // dead top-level tweens still in `active`
    Ease defaultEase = kDefaultEase;
    std::uint64_t rng = 0x5EED5EEDull;

    Core& C(std::uint32_t s) { return hot[s >> tweenpool::kBlockBits][s & tweenpool::kBlockMask]; }
    const Core& C(std::uint32_t s) const {
        return hot[s >> tweenpool::kBlockBits][s & tweenpool::kBlockMask];
    }
    Warm& W(std::uint32_t s) { return warm[s >> tweenpool::kBlockBits][s & tweenpool::kBlockMask]; }
    const Warm& W(std::uint32_t s) const {
        return warm[s >> tweenpool::kBlockBits][s & tweenpool::kBlockMask];
    }
    Cold& K(std::uint32_t s) { return cold[s >> tweenpool::kBlockBits][s & tweenpool::kBlockMask]; }
    const Cold& K(std::uint32_t s) const {
        return cold[s >> tweenpool::kBlockBits][s & tweenpool::kBlockMask];
    }
    std::size_t capacity() const { return hot.size() * tweenpool::kBlockSize; }

    // The slot of a live tween, or kNone.
    std::uint32_t Find(detail::TweenId id) const {
        if (id.serial == 0 || id.slot >= capacity()) return tweenpool::kNone;
        const Core& c = C(id.slot);
        return c.serial == id.serial && (c.flags & tweenpool::kAlive) ? id.slot : tweenpool::kNone;
    }

    static bool TargetsAlive(const Warm& w) {
        return tweenpool::LifeOk(w.subject) && tweenpool::LifeOk(w.target);
    }

    // Re-derives kIrregular after a change to the loops, the curve or the lifelines.
    static void Classify(Core& c, const Warm& w) {
        const bool irregular = c.loops != 1 || w.curve || w.subject || w.target;
        c.flags =
            irregular ? (c.flags | tweenpool::kIrregular) : (c.flags & ~tweenpool::kIrregular);
    }

    int EffectiveLoops(std::uint32_t s) const {
        int loops = C(s).loops;
        if (loops < 0) return K(s).loopCap > 0 ? static_cast<int>(K(s).loopCap) : -1;
        return loops == 0 ? 1 : loops;
    }

    double PerLoop(std::uint32_t s) const {
        const Core& c = C(s);
        return c.kind == Kind::Sequence ? K(s).seqDuration : static_cast<double>(c.duration);
    }

    // Seconds from the end of the delay to the end of the last loop.
    double PlayLength(std::uint32_t s) const {
        int loops = EffectiveLoops(s);
        return loops < 0 ? tweenpool::kInfinity : PerLoop(s) * loops;
    }

    // --- slots (TweenPool.cpp) -----------------------------------------------------------

    void Grow();
    std::uint32_t TakeLowestFree();
    void Release(std::uint32_t s);
    std::uint32_t Alloc(Kind kind, float duration);
    std::uint32_t AllocTop(Kind kind, float duration);
    void FreeTree(std::uint32_t s);
    void Compact();
    void ClearAliveTree(std::uint32_t s);
    void Die(std::uint32_t s);
    bool Check(std::uint32_t s, std::uint64_t serial);
    bool Fire(std::uint32_t s, std::uint64_t serial, TweenCallback Cold::*member,
              std::uint32_t hasBit);
    void SetCallback(std::uint32_t s, TweenCallback Cold::*member, std::uint32_t hasBit,
                     TweenCallback callback);
    bool FireStart(std::uint32_t s, std::uint64_t serial);
    bool FireUpdate(std::uint32_t s, std::uint64_t serial);
    bool FireComplete(std::uint32_t s, std::uint64_t serial);

    // --- playing top-level tweens (TweenPool.cpp) ----------------------------------------

    bool Render(std::uint32_t s, std::uint64_t serial);
    void Finish(std::uint32_t s, std::uint64_t serial);
    void Step(std::uint32_t s, std::uint64_t serial);
    void Advance(std::uint32_t s, double dt);
    void CompleteNow(std::uint32_t s, std::uint64_t serial);
    void KillOne(std::uint32_t s, bool complete);
    void Update(double dt, double udt);
    void StepTop(std::uint32_t s, double dt, double udt);
    void Settle(std::size_t i, std::size_t& out);
    void UpdateFrom(std::size_t& i, std::size_t n, double dt, double udt, std::size_t* out);
    // Logs a callback or accessor that threw; the tween in slot `s` (if still `serial`) dies.
    void Threw(std::uint32_t s, std::uint64_t serial, const char* what);

    // Runs `f` for tween `s`; user code that throws is logged and kills the tween.
    template <class F>
    void Guarded(std::uint32_t s, F&& f) {
        const std::uint64_t serial = C(s).serial;
        try {
            f();
        } catch (const std::exception& e) {
            Threw(s, serial, e.what());
        } catch (...) {
            Threw(s, serial, nullptr);
        }
    }

    // --- values, transforms and shakes (TweenTargets.cpp) --------------------------------
    // Binds slot `s` to the transform it moves and hands out its handle.
    Tween FinishOnTransform(std::uint32_t s, Transform* transform);

    static void ReadTransform(const Warm& w, float* out);
    static void WriteTransform(const Warm& w, const float* v);
    // Reads the start values and fires OnStart. False when the tween died meanwhile.
    bool Startup(std::uint32_t s, std::uint64_t serial);
    static Vector3 ShakeWaypoint(const Core& c, const Cold& k, int j, int legs);
    static void ApplyShake(const Core& c, const Warm& w, const Cold& k, float progress);
    // Applies a non-sequence tween at `tl` seconds after its delay. Returns true at the end.
    bool RenderLeaf(std::uint32_t s, double tl);

    // --- sequences (TweenTimeline.cpp) ---------------------------------------------------

    void Rewind(std::uint32_t s);
    void ShowStartOf(std::uint32_t ch);
    void EvalChild(std::uint32_t ch, double local, bool forward);
    bool PlayLoop(std::uint32_t s, std::uint64_t serial, long long loop, double pos);
    bool RenderSequence(std::uint32_t s, std::uint64_t serial, double tl);
    std::uint32_t SequenceForAdding(detail::TweenId id, const char* what);
    double ChildLength(std::uint32_t ch) const;
    void Link(std::uint32_t q, std::uint32_t ch, double at);
    void InsertChild(detail::TweenId sequence, double at, detail::TweenId child, const char* what);

    // --- ids and bulk (TweenPool.cpp) -----------------------------------------------------

    std::uint32_t Intern(std::string_view key);
    std::uint32_t Lookup(std::string_view key) const;

    // Calls f(slot, isTopLevel) for every live tween, children after their sequence, over the
    // top-level list as it stands when the walk begins.
    template <class F>
    void ForEachLive(F&& f) {
        const std::size_t n = active.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t s = active[i];
            if (s != tweenpool::kNone && (C(s).flags & tweenpool::kAlive)) Visit(s, true, f);
        }
    }

    template <class F>
    void Visit(std::uint32_t s, bool top, F& f) {
        const std::uint64_t serial = C(s).serial;
        if (f(s, top)) return;  // handled the whole tree
        if (C(s).serial != serial || !(C(s).flags & tweenpool::kAlive)) return;
        for (std::uint32_t ch = K(s).first; ch != tweenpool::kNone; ch = K(ch).next)
            if (C(ch).flags & tweenpool::kAlive) Visit(ch, false, f);
    }

    template <class Match>
    int KillMatching(Match match, bool complete) {
        int count = 0;
        {
            Busy guard(*this);
            ForEachLive([&](std::uint32_t s, bool) {
                if (!match(s)) return false;
                ++count;
                KillOne(s, complete);
                return true;
            });
        }
        return count;
    }

    template <class Match>
    int CompleteMatching(Match match) {
        int count = 0;
        Busy guard(*this);
        ForEachLive([&](std::uint32_t s, bool top) {
            if (!top || !match(s)) return false;
            if (C(s).flags & tweenpool::kComplete) return true;
            ++count;
            const std::uint64_t serial = C(s).serial;
            Guarded(s, [&] { CompleteNow(s, serial); });
            return true;
        });
        return count;
    }

    template <class Match>
    int CountMatching(Match match) const {
        int count = 0;
        auto* self = const_cast<Impl*>(this);
        self->ForEachLive([&](std::uint32_t s, bool) {
            const Core& c = C(s);
            if (match(s) && !(c.flags & tweenpool::kComplete) && TargetsAlive(W(s))) ++count;
            return false;
        });
        return count;
    }
};

}  // namespace engine
