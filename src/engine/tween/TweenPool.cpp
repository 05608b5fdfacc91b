// Tween slot pool: allocation, recycling and callbacks of slots, the per-frame update of
// top-level tweens, completion and kills, ids.
#include "engine/tween/TweenPool.h"

#include <algorithm>
#include <atomic>
#include <bit>

namespace engine {

using namespace tweenpool;

namespace {
std::atomic<std::uint64_t> g_nextSerial{1};
}  // namespace

void TweenManager::Impl::Grow() {
    hot.push_back(std::make_unique<Core[]>(kBlockSize));
    warm.push_back(std::make_unique<Warm[]>(kBlockSize));
    cold.push_back(std::make_unique<Cold[]>(kBlockSize));
    freeWord = std::min(freeWord, freeBits.size());
    freeBits.resize(freeBits.size() + kBlockSize / 64, ~std::uint64_t{0});
    freeCount += kBlockSize;
}

std::uint32_t TweenManager::Impl::TakeLowestFree() {
    while (freeBits[freeWord] == 0)
        ++freeWord;  // freeCount > 0: a set bit lies ahead
    std::uint64_t& word = freeBits[freeWord];
    const auto bit = static_cast<std::uint32_t>(std::countr_zero(word));
    word &= word - 1;
    --freeCount;
    return static_cast<std::uint32_t>(freeWord * 64) + bit;
}

void TweenManager::Impl::Release(std::uint32_t s) {
    const std::size_t w = s / 64;
    freeBits[w] |= std::uint64_t{1} << (s % 64);
    freeWord = std::min(freeWord, w);
    ++freeCount;
}

std::uint32_t TweenManager::Impl::Alloc(Kind kind, float duration) {
    if (freeCount == 0 && needsCompact && busy == 0) Compact();
    if (freeCount == 0) Grow();
    const std::uint32_t s = TakeLowestFree();
    Core& c = C(s);
    c.serial = g_nextSerial.fetch_add(1, std::memory_order_relaxed);
    c.flags = kAlive | kAutoKill;
    c.kind = kind;
    c.ease = defaultEase;
    c.loopType = LoopType::Restart;
    c.dims = 0;
    c.loops = 1;
    c.duration = SafeSeconds(duration);
    c.invDuration = c.duration > 0 ? 1.0f / c.duration : 0.0f;
    c.delay = 0;
    c.elapsed = 0;
    for (int i = 0; i < 4; ++i)
        c.start[i] = c.change[i] = 0;
    Warm& w = W(s);
    w.prop = detail::TransformProperty::Position;
    w.rotateMode = RotateMode::Shortest;
    w.delayElapsed = 0;
    w.curve = nullptr;
    w.parent = kNone;
    return s;  // the cold fields were reset when the slot was freed
}

std::uint32_t TweenManager::Impl::AllocTop(Kind kind, float duration) {
    std::uint32_t s = Alloc(kind, duration);
    active.push_back(s);
    return s;
}

void TweenManager::Impl::FreeTree(std::uint32_t s) {
    for (std::uint32_t ch = K(s).first; ch != kNone;) {
        std::uint32_t next = K(ch).next;
        FreeTree(ch);
        ch = next;
    }
    Core& c = C(s);
    c.serial = 0;
    c.flags = 0;
    c.setter.reset();
    Warm& w = W(s);
    w.transform = nullptr;
    w.subject = w.target = nullptr;
    w.parent = kNone;
    Cold& k = K(s);
    k.subjectLife.reset();
    k.targetLife.reset();
    k.idKey = 0;
    for (float& e : k.end)
        e = 0;
    k.loopCap = 0;
    k.getter.reset();
    k.onStart.reset();
    k.onUpdate.reset();
    k.onComplete.reset();
    k.first = k.last = k.next = k.prev = kNone;
    k.seqStart = k.seqDuration = k.seqLastAdd = k.seqLastPos = 0;
    k.seqLoop = 0;
    k.vibrato = 10;
    k.randomness = 90;
    k.seed = 0;
    Release(s);
}

void TweenManager::Impl::Compact() {
    std::size_t out = 0;
    for (std::uint32_t s : active) {
        if (s == kNone) continue;
        if (!(C(s).flags & kAlive)) {
            FreeTree(s);
            continue;
        }
        active[out++] = s;
    }
    active.resize(out);
    needsCompact = false;
    deadTop = 0;
}

void TweenManager::Impl::ClearAliveTree(std::uint32_t s) {
    C(s).flags &= ~kAlive;
    if (C(s).kind != Kind::Sequence) return;  // only sequences have children (in cold data)
    for (std::uint32_t ch = K(s).first; ch != kNone; ch = K(ch).next)
        ClearAliveTree(ch);
}

// Kills without callbacks. A child stays linked (its sequence skips it) until the whole
// tree is recycled.
void TweenManager::Impl::Die(std::uint32_t s) {
    const bool wasAlive = C(s).flags & kAlive;
    ClearAliveTree(s);
    if (W(s).parent == kNone) {
        needsCompact = true;
        if (wasAlive) ++deadTop;
    }
}

// After user code ran: is the tween still the same live tween with a live target?
// A dead target kills it quietly.
bool TweenManager::Impl::Check(std::uint32_t s, std::uint64_t serial) {
    Core& c = C(s);
    if (c.serial != serial || !(c.flags & kAlive)) return false;
    // Only a tween with a target or subject (so marked irregular) can lose it.
    if ((c.flags & kIrregular) && !TargetsAlive(W(s))) {
        Die(s);
        return false;
    }
    return true;
}

// Runs a callback moved out of its slot (so the callback may replace or kill its own
// tween), then puts it back if the tween still wants it.
bool TweenManager::Impl::Fire(std::uint32_t s, std::uint64_t serial, TweenCallback Cold::*member,
                              std::uint32_t hasBit) {
    if (!(C(s).flags & hasBit)) return Check(s, serial);
    Cold& k = K(s);
    TweenCallback callback = std::move(k.*member);
    if (callback) callback();
    if (C(s).serial == serial && (C(s).flags & hasBit) && !(k.*member))
        k.*member = std::move(callback);
    return Check(s, serial);
}

void TweenManager::Impl::SetCallback(std::uint32_t s, TweenCallback Cold::*member,
                                     std::uint32_t hasBit, TweenCallback callback) {
    Core& c = C(s);
    c.flags = callback ? (c.flags | hasBit) : (c.flags & ~hasBit);
    K(s).*member = std::move(callback);
}

bool TweenManager::Impl::FireStart(std::uint32_t s, std::uint64_t serial) {
    return Fire(s, serial, &Cold::onStart, kHasOnStart);
}

bool TweenManager::Impl::FireUpdate(std::uint32_t s, std::uint64_t serial) {
    return Fire(s, serial, &Cold::onUpdate, kHasOnUpdate);
}

bool TweenManager::Impl::FireComplete(std::uint32_t s, std::uint64_t serial) {
    return Fire(s, serial, &Cold::onComplete, kHasOnComplete);
}

bool TweenManager::Impl::Render(std::uint32_t s, std::uint64_t serial) {
    Core& c = C(s);
    return c.kind == Kind::Sequence ? RenderSequence(s, serial, c.elapsed)
                                    : RenderLeaf(s, c.elapsed);
}

void TweenManager::Impl::Finish(std::uint32_t s, std::uint64_t serial) {
    Core& c = C(s);
    if (c.flags & kComplete) return;
    c.flags |= kComplete;
    if (!FireComplete(s, serial)) return;
    // OnComplete may have restarted the tween; then it stays.
    if ((c.flags & kComplete) && (c.flags & kAutoKill)) Die(s);
}

// Renders the current time, fires OnUpdate, and finishes the tween at its end.
// The caller has checked the tween and its targets.
void TweenManager::Impl::Step(std::uint32_t s, std::uint64_t serial) {
    bool done = Render(s, serial);
    if (!Check(s, serial)) return;
    if ((C(s).flags & kHasOnUpdate) && !FireUpdate(s, serial)) return;
    if (done) Finish(s, serial);
}

void TweenManager::Impl::Advance(std::uint32_t s, double dt) {
    Core& c = C(s);
    const std::uint64_t serial = c.serial;
    if ((c.flags & kIrregular) && !TargetsAlive(W(s))) {
        Die(s);
        return;
    }
    if (!(c.flags & kDelayDone)) {
        double& waited = W(s).delayElapsed;
        waited += dt;
        if (waited + kTimeEpsilon < c.delay) return;
        dt = std::max(0.0, waited - c.delay);
        c.flags |= kDelayDone;
    }
    if (!(c.flags & kStarted) && !Startup(s, serial)) return;
    c.elapsed += dt;
    Step(s, serial);
}

void TweenManager::Impl::CompleteNow(std::uint32_t s, std::uint64_t serial) {
    if (!Check(s, serial)) return;
    Core& c = C(s);
    if (c.flags & kComplete) return;
    if (!(c.flags & kStarted) && !Startup(s, serial)) return;
    if (c.loops < 0) {
        // A forever tween ends at the end of the loop it is in.
        double per = PerLoop(s);
        long long current = c.kind == Kind::Sequence
                                ? K(s).seqLoop
                                : (per > 0 ? static_cast<long long>(c.elapsed / per) : 0);
        K(s).loopCap = current + 1;
    }
    c.elapsed = PlayLength(s);
    Step(s, serial);
}

void TweenManager::Impl::KillOne(std::uint32_t s, bool complete) {
    const std::uint64_t serial = C(s).serial;
    if (complete && W(s).parent == kNone) {
        Guarded(s, [&] { CompleteNow(s, serial); });
        if (C(s).serial != serial || !(C(s).flags & kAlive)) return;
    }
    Die(s);
}

void TweenManager::Impl::Threw(std::uint32_t s, std::uint64_t serial, const char* what) {
    Log::Error(what ? std::string("[Tween] a callback or accessor threw: ") + what +
                          "; the tween is killed"
                    : std::string("[Tween] a callback or accessor threw; the tween is killed"));
    if (C(s).serial == serial) Die(s);
}

// Steps top-level tween `s` by `step` seconds. A plain value tween that is running and does not
// end this frame (with or without OnUpdate) is stepped right here: its clock, ease and values
// sit in one cache line and its setter in the next, so 30,000 of them stream through with one
// indirect call each. Everything else (delays, starts, loops, targets, callbacks, the last
// frame) goes through Advance. A setter or OnUpdate of the plain path may throw to the caller.
void TweenManager::Impl::StepTop(std::uint32_t s, double dt, double udt) {
    constexpr std::uint32_t kPlainMask =
        kAlive | kPaused | kComplete | kDelayDone | kStarted | kIrregular;
    constexpr std::uint32_t kPlainRunning = kAlive | kDelayDone | kStarted;
    Core& c = C(s);
    if ((c.flags & (kAlive | kPaused | kComplete)) != kAlive) return;
    const double step = (c.flags & kUnscaled) ? udt : dt;
    if ((c.flags & kPlainMask) == kPlainRunning && c.kind == Kind::Value) {
        const double tl = c.elapsed + step;
        if (tl < static_cast<double>(c.duration) - kTimeEpsilon) {
            c.elapsed = tl;
            const float e = easing::Evaluate(c.ease, static_cast<float>(tl) * c.invDuration);
            float v[4];
            for (int d = 0; d < 4; ++d)
                v[d] = c.start[d] + c.change[d] * e;
            const std::uint64_t serial = c.serial;
            c.setter(v);
            // The setter may have killed or replaced it.
            if ((c.flags & kHasOnUpdate) && Check(s, serial)) FireUpdate(s, serial);
            return;
        }
    }
    Guarded(s, [&] { Advance(s, step); });
}

// After entry `i` of the top-level list was stepped in a sweeping pass: a live tween moves down
// to `out`, a dead one frees its slot at once, and the entry left behind reads kNone, so the
// list stays valid for callbacks that walk it while the pass goes on.
void TweenManager::Impl::Settle(std::size_t i, std::size_t& out) {
    const std::uint32_t s = active[i];
    if (s == kNone) return;
    active[i] = kNone;
    if (C(s).flags & kAlive) {
        active[out++] = s;
    } else {
        FreeTree(s);
        --deadTop;
    }
}

// One pass over the top-level list from `i`; with `out`, a sweeping pass (see Settle). When a
// setter throws, `i` is left at its tween.
void TweenManager::Impl::UpdateFrom(std::size_t& i, std::size_t n, double dt, double udt,
                                    std::size_t* out) {
    // After churn the list's order (creation) and the slots' order differ, so the slots are
    // fetched a few tweens ahead of their turn.
    constexpr std::size_t kAhead = 8;
    for (; i < n; ++i) {
        if (i + kAhead < n) {
            const std::uint32_t ahead = active[i + kAhead];
            if (ahead != kNone) {
                const Core* p = &C(ahead);
                __builtin_prefetch(p);
                __builtin_prefetch(reinterpret_cast<const char*>(p) + 64);
            }
        }
        const std::uint32_t s = active[i];
        if (s != kNone) StepTop(s, dt, udt);
        if (out) Settle(i, *out);
    }
}

// The outermost Update sweeps as it steps: tweens that ended free their slots on the way, so a
// frame in which some tweens end needs no second pass over the list. Only tweens killed behind
// the cursor (by a callback further on) wait for a compaction after the pass.
void TweenManager::Impl::Update(double dt, double udt) {
    if (needsCompact && busy == 0) Compact();
    const bool sweep = busy == 0;
    {
        Busy guard(*this);
        const std::size_t n = active.size();
        std::size_t out = 0;
        for (std::size_t i = 0; i < n;) {
            try {
                UpdateFrom(i, n, dt, udt, sweep ? &out : nullptr);
            } catch (const std::exception& e) {
                const std::uint32_t s = active[i];  // kNone: it moved into a sequence
                if (s != kNone) Threw(s, C(s).serial, e.what());
                if (sweep) Settle(i, out);
                ++i;
            } catch (...) {
                const std::uint32_t s = active[i];  // kNone: it moved into a sequence
                if (s != kNone) Threw(s, C(s).serial, nullptr);
                if (sweep) Settle(i, out);
                ++i;
            }
        }
        if (sweep) {
            // Tweens started during the pass follow the survivors.
            active.erase(active.begin() + static_cast<std::ptrdiff_t>(out),
                         active.begin() + static_cast<std::ptrdiff_t>(n));
            needsCompact = deadTop > 0;
        }
    }
    if (needsCompact && busy == 0) Compact();
}

std::uint32_t TweenManager::Impl::Intern(std::string_view key) {
    if (key.empty()) return 0;
    if (auto it = ids.find(key); it != ids.end()) return it->second;
    auto value = static_cast<std::uint32_t>(ids.size() + 1);
    ids.emplace(std::string(key), value);
    return value;
}

std::uint32_t TweenManager::Impl::Lookup(std::string_view key) const {
    if (key.empty()) return 0;
    auto it = ids.find(key);
    return it == ids.end() ? 0 : it->second;
}

}  // namespace engine
