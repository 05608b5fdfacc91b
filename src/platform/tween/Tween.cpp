// Tween manager: pooled tween slots, the per-frame update, sequences, shakes and bulk control.
//
// Storage: tweens live in fixed-size blocks of slots that never move, so references into a
// slot stay valid while callbacks create more tweens. A slot is identified by its index and a
// serial number that changes each time the slot is reused; handles carry both. Killed slots
// are only recycled by a compaction pass that runs outside callbacks, so a slot never changes
// identity under a callback that is still running on it. Hot fields (read every frame) and
// cold fields (callbacks, lifelines, getter) are kept in separate arrays.
#include "platform/tween/Tween.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace engine {
namespace {

// Serves as the missing link in child lists, as the parent of a top-level tween, as a failed
// lookup, and as the marker for a vacated entry in the active list.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// A slot index splits into block and offset by shift and mask: slot 2500 is block 2 (2500 >> 10),
// offset 452 (2500 - 2048).
constexpr std::uint32_t kBlockBits = 10;
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
constexpr std::uint32_t kBlockMask = kBlockSize - 1;
// Seconds of slack when comparing summed frame steps with a duration (float steps such as
// 1/60 do not add up exactly).
constexpr double kTimeEpsilon = 1e-6;
// A sequence much shorter than a frame wraps many times per Update; beyond this it skips ahead.
constexpr int kMaxWrapsPerUpdate = 1000;
// PlayLength returns this for a tween that loops forever, so clamps and comparisons against the
// length need no special case.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Shared by all managers, so a handle made by one manager does not match a slot of another. It
// starts at 1 because serial 0 marks a free slot. Relaxed order is enough, since only uniqueness
// matters.
std::atomic<std::uint64_t> g_nextSerial{1};

// Picks the branch in Startup and in rendering. A Callback tween writes no value: it has zero
// length and its work is the onComplete callback.
enum class Kind : std::uint8_t { Value, Transform, Shake, Sequence, Callback };

enum Flag : std::uint32_t {
    kAlive = 1u << 0,
    // Set once the delay has run out or was skipped. From then on SetDelay, adding children, and
    // moving the tween into a sequence are refused.
    kDelayDone = 1u << 1,
    kStarted = 1u << 2,  // start values read and OnStart fired
    // The end was reached. The tween may still be alive when auto-kill is off; Update skips it
    // until Restart clears the bit. Rewind clears it on children so that they can complete again
    // in the next loop.
    kComplete = 1u << 3,
    kPaused = 1u << 4,
    // Read only by Update, for top-level tweens. On a child it has no effect, because the child
    // follows the playhead of its sequence.
    kUnscaled = 1u << 5,
    // Read only by Finish, which handles top-level tweens. A child that completes stays alive so
    // that its sequence can loop or play backwards over it.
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
};

// A null lifeline means the tween is not tied to an object, which counts as fine. A lifeline whose
// object is gone or being destroyed does not.
bool LifeOk(const detail::Lifeline* life) {
    return !life || (life->object && !life->object->destroying());
}

// NaN, infinity, zero and negative input all become 0, so the stored delays and durations are
// finite and not negative.
float SafeSeconds(float s) {
    return std::isfinite(s) && s > 0 ? s : 0.0f;
}

// One SplitMix64 step. It serves both as a hash in Unit and as the generator that gives each new
// shake its seed.
std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform in [0, 1) from a seed and a counter, without state.
float Unit(std::uint64_t seed, std::uint64_t k) {
    // The shift keeps the top 24 bits, which a float holds exactly, so the largest result is
    // 16777215 / 16777216 and rounding cannot reach 1.
    return static_cast<float>(SplitMix(seed ^ SplitMix(k)) >> 40) / static_cast<float>(1u << 24);
}

// The transparent hash, together with std::equal_to<>, lets the id map be searched with a
// string_view without building a std::string first.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

namespace detail {
// Null when no world exists. The bulk calls in Tweens and the TweenSequence methods then do
// nothing, while Tweens::Manager throws.
TweenManager* CurrentTweens() {
    World* w = World::current();
    return w ? &w->tweens() : nullptr;
}
}  // namespace detail

// Public methods turn a handle into a slot with Find and then work on slot numbers. Each frame
// Update walks the top-level tweens: Advance uses up the delay, Startup captures the start values,
// and Step renders, fires OnUpdate and calls Finish at the end. RenderSequence drives its children
// through PlayLoop and EvalChild, which place each child by its position on the timeline, so
// children receive no time steps of their own.
struct TweenManager::Impl {
    // Fields read by every frame's update of a plain tween; kept small so 32,000 of them
    // stream through the cache quickly.
    struct Core {
        // 0 while the slot is free, which is why Find rejects a handle with serial 0.
        std::uint64_t serial = 0;
        std::uint32_t flags = 0;
        Kind kind = Kind::Value;
        detail::TransformProperty prop = detail::TransformProperty::Position;
        Ease ease = kDefaultEase;
        LoopType loopType = LoopType::Restart;
        RotateMode rotateMode = RotateMode::Shortest;
        // How many components of start, change and end are in use, 1 to 4.
        std::uint8_t dims = 0;
        int loops = 1;                 // < 0 = forever
        float duration = 0;            // seconds per loop
        float delay = 0;               // seconds
        std::uint32_t parent = kNone;  // the sequence holding this tween
        float invDuration = 0;         // 1 / duration, 0 for a zero-length tween
        // Seconds of delay used so far. A value above 0 also tells the sequence builders that the
        // tween is already under way.
        double delayElapsed = 0;
        // For a child this is not accumulated but set by EvalChild from the playhead of the
        // sequence.
        double elapsed = 0;  // seconds played after the delay
        // A rendered value is start + change * eased progress. Startup fills both; the end value
        // is needed only there and so lives in the cold data.
        float start[4] = {}, change[4] = {};
        // When set, it takes priority over `ease`.
        float (*curve)(float) = nullptr;
        // Raw copies of the lifelines owned by the cold data, kept here so that the liveness test
        // of each frame stays in the hot array. They must be updated whenever the owning pointers
        // change.
        const detail::Lifeline* subject = nullptr;  // the transform a transform tween writes
        const detail::Lifeline* target = nullptr;
        Transform* transform = nullptr;
        detail::PackedSetter setter;
    };

    // Everything else: callbacks, lifelines, the getter, end values, sequence and shake data.
    struct Cold {
        // Shared ownership keeps the Lifeline itself in memory after its object is gone, so LifeOk
        // can still read it. The subject guards the transform being written; the target can be
        // replaced by SetTarget and is what the by-target calls match.
        std::shared_ptr<detail::Lifeline> subjectLife, targetLife;
        // 0 means no id; Intern hands out keys from 1 upward.
        std::uint32_t idKey = 0;
        // The end values, the amounts to add when the tween is relative, or the strength per axis
        // for a shake.
        float end[4] = {};
        long long loopCap = 0;  // > 0: a forever tween being completed stops after this many
        detail::PackedGetter getter;
        TweenCallback onStart, onUpdate, onComplete;
        // Sequence links (slot indices, kNone when absent).
        std::uint32_t first = kNone, last = kNone, next = kNone, prev = kNone;
        double seqStart = 0;     // seconds into the parent's timeline
        double seqDuration = 0;  // length of this sequence's timeline, seconds
        double seqLastAdd = 0;   // start of the item added last (Join)
        double seqLastPos = 0;   // playhead of the previous evaluation in the current loop
        long long seqLoop = 0;   // loop being played
        // Shake.
        int vibrato = 10;
        float randomness = 90;
        // Shake waypoints are computed from this on demand and not stored, so the same seed gives
        // the same path however often it is rendered.
        std::uint64_t seed = 0;
    };

    // Counts nesting of operations that run user code; slots are only recycled at depth 0.
    // Recycling itself waits for the next Update (or a pool that ran dry), so killing many
    // tweens one by one between frames stays cheap.
    struct Busy {
        Impl& impl;
        explicit Busy(Impl& i) : impl(i) { ++impl.busy; }
        // Also runs when user code throws, so an exception cannot leave the count above 0 and
        // block compaction for good.
        ~Busy() { --impl.busy; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

    // Both arrays grow together in Grow, so one slot index is valid in hot and cold alike.
    std::vector<std::unique_ptr<Core[]>> hot;
    std::vector<std::unique_ptr<Cold[]>> cold;
    // Used as a stack: the slot freed last is handed out first.
    std::vector<std::uint32_t> freeSlots;
    // Top-level tweens in creation order; kNone marks one that moved into a sequence.
    std::vector<std::uint32_t> active;
    // Entries are not removed, so a key stored in a tween keeps its meaning for the life of the
    // manager.
    std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> ids;
    int busy = 0;
    // Set when a top-level tween dies or moves into a sequence, the two cases that leave a stale
    // entry in the active list.
    bool needsCompact = false;
    Ease defaultEase = kDefaultEase;
    // Advanced once per shake created, so a fixed seed and the same order of creation give the
    // same shakes.
    std::uint64_t rng = 0x5EED5EEDull;

    // Checks neither the range nor liveness. The slot must come from Find, from the active list
    // (and not be kNone) or from a child link.
    Core& C(std::uint32_t s) { return hot[s >> kBlockBits][s & kBlockMask]; }
    const Core& C(std::uint32_t s) const { return hot[s >> kBlockBits][s & kBlockMask]; }
    Cold& K(std::uint32_t s) { return cold[s >> kBlockBits][s & kBlockMask]; }
    const Cold& K(std::uint32_t s) const { return cold[s >> kBlockBits][s & kBlockMask]; }
    std::size_t capacity() const { return hot.size() * kBlockSize; }

    // --- slots ---------------------------------------------------------------------------

    // The slot of a live tween, or kNone.
    std::uint32_t Find(detail::TweenId id) const {
        // The capacity test must come before C(): a handle from another manager may name a slot
        // that this pool does not have.
        if (id.serial == 0 || id.slot >= capacity()) return kNone;
        const Core& c = C(id.slot);
        return c.serial == id.serial && (c.flags & kAlive) ? id.slot : kNone;
    }

    // Adds one hot and one cold block and puts their slots on the free list. Existing blocks stay
    // where they are, so this may run in the middle of a callback.
    void Grow() {
        hot.push_back(std::make_unique<Core[]>(kBlockSize));
        cold.push_back(std::make_unique<Cold[]>(kBlockSize));
        // The first slot of the new block: 0 for the first block, 1024 for the second.
        auto base = static_cast<std::uint32_t>((hot.size() - 1) * kBlockSize);
        // Pushed from high to low, so that popping from the back hands out the slots in ascending
        // order.
        for (std::uint32_t i = kBlockSize; i-- > 0;)
            freeSlots.push_back(base + i);
    }

    // Takes a free slot and resets its hot fields, except the setter, transform and lifeline
    // pointers, which FreeTree has cleared. The new slot is in no list yet: the caller must put it
    // in the active list or Link it into a sequence, or it will not be recycled.
    std::uint32_t Alloc(Kind kind, float duration) {
        // When the pool has run dry, dead slots are reclaimed before more memory is taken. Inside
        // a callback that is not allowed, so the pool grows instead.
        if (freeSlots.empty() && needsCompact && busy == 0) Compact();
        if (freeSlots.empty()) Grow();
        std::uint32_t s = freeSlots.back();
        freeSlots.pop_back();
        Core& c = C(s);
        // The new serial is what makes handles to the previous tween in this slot stop matching.
        c.serial = g_nextSerial.fetch_add(1, std::memory_order_relaxed);
        c.flags = kAlive | kAutoKill;
        c.kind = kind;
        c.prop = detail::TransformProperty::Position;
        c.ease = defaultEase;
        c.loopType = LoopType::Restart;
        c.rotateMode = RotateMode::Shortest;
        c.dims = 0;
        c.loops = 1;
        c.duration = SafeSeconds(duration);
        // The zero case avoids an infinite factor; RenderLeaf handles zero length before it would
        // use this.
        c.invDuration = c.duration > 0 ? 1.0f / c.duration : 0.0f;
        c.delay = 0;
        c.delayElapsed = 0;
        c.elapsed = 0;
        c.curve = nullptr;
        for (int i = 0; i < 4; ++i)
            c.start[i] = c.change[i] = 0;
        c.parent = kNone;
        return s;  // the cold fields were reset when the slot was freed
    }

    // For tweens that Update drives directly. A callback inside a sequence uses Alloc alone, since
    // its parent drives it.
    std::uint32_t AllocTop(Kind kind, float duration) {
        std::uint32_t s = Alloc(kind, duration);
        active.push_back(s);
        return s;
    }

    // Returns a whole tree to the free list, children before their parent. Only Compact calls it,
    // when no user code is running.
    void FreeTree(std::uint32_t s) {
        for (std::uint32_t ch = K(s).first; ch != kNone;) {
            // Read before the recursive call, which clears the links of the child.
            std::uint32_t next = K(ch).next;
            FreeTree(ch);
            ch = next;
        }
        Core& c = C(s);
        // Serial 0 together with cleared flags makes the remaining handles to this slot fail in
        // Find.
        c.serial = 0;
        c.flags = 0;
        c.setter.reset();
        c.transform = nullptr;
        c.subject = c.target = nullptr;
        c.parent = kNone;
        Cold& k = K(s);
        // Lifelines and callables are dropped now and not at reuse, so a free slot keeps nothing
        // else alive.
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
        freeSlots.push_back(s);
    }

    // Filters the active list in place and keeps its order: with 7 dead, [4, kNone, 7, 9] becomes
    // [4, 9] and slot 7 goes back to the free list. It must not run while busy is above 0, because
    // Update and the bulk walks hold indices into this list and references to slots.
    void Compact() {
        std::size_t out = 0;
        for (std::uint32_t s : active) {
            if (s == kNone) continue;
            if (!(C(s).flags & kAlive)) {
                // Frees the children as well. A dead child of a live sequence is not in this list,
                // so it waits until its sequence is freed.
                FreeTree(s);
                continue;
            }
            active[out++] = s;
        }
        active.resize(out);
        needsCompact = false;
    }

    // Clears the bit through the whole tree, so handles to children of a killed sequence go dead
    // at once and not only at compaction.
    void ClearAliveTree(std::uint32_t s) {
        C(s).flags &= ~kAlive;
        for (std::uint32_t ch = K(s).first; ch != kNone; ch = K(ch).next)
            ClearAliveTree(ch);
    }

    // Kills without callbacks. A child stays linked (its sequence skips it) until the whole
    // tree is recycled.
    void Die(std::uint32_t s) {
        ClearAliveTree(s);
        // A dead child needs no compaction of its own, since it has no entry in the active list.
        if (C(s).parent == kNone) needsCompact = true;
    }

    static bool TargetsAlive(const Core& c) { return LifeOk(c.subject) && LifeOk(c.target); }

    // After user code ran: is the tween still the same live tween with a live target?
    // A dead target kills it quietly.
    bool Check(std::uint32_t s, std::uint64_t serial) {
        Core& c = C(s);
        // The serial is compared as well as the alive bit, because a live tween in this slot need
        // not be the one the caller started with.
        if (c.serial != serial || !(c.flags & kAlive)) return false;
        if (!TargetsAlive(c)) {
            Die(s);
            return false;
        }
        return true;
    }

    // Runs a callback moved out of its slot (so the callback may replace or kill its own
    // tween), then puts it back if the tween still wants it.
    bool Fire(std::uint32_t s, std::uint64_t serial, TweenCallback Cold::*member,
              std::uint32_t hasBit) {
        // Even without a callback the tween is checked, because a getter, setter or child that ran
        // just before may have killed it.
        if (!(C(s).flags & hasBit)) return Check(s, serial);
        Cold& k = K(s);
        // While the callback runs, its place in the slot is empty. If it throws, it is not put
        // back, and Guarded then kills the tween being driven.
        TweenCallback callback = std::move(k.*member);
        if (callback) callback();
        // Put back only if the slot still holds this tween, the bit is still set and the place is
        // still empty. A callback that installed a replacement keeps the replacement, and one that
        // cleared itself stays cleared.
        if (C(s).serial == serial && (C(s).flags & hasBit) && !(k.*member))
            k.*member = std::move(callback);
        return Check(s, serial);
    }
    void SetCallback(std::uint32_t s, TweenCallback Cold::*member, std::uint32_t hasBit,
                     TweenCallback callback) {
        Core& c = C(s);
        // The bit and the stored callback change together, because Fire trusts the bit. An empty
        // callback clears it.
        c.flags = callback ? (c.flags | hasBit) : (c.flags & ~hasBit);
        K(s).*member = std::move(callback);
    }
    bool FireStart(std::uint32_t s, std::uint64_t serial) {
        return Fire(s, serial, &Cold::onStart, kHasOnStart);
    }
    bool FireUpdate(std::uint32_t s, std::uint64_t serial) {
        return Fire(s, serial, &Cold::onUpdate, kHasOnUpdate);
    }
    bool FireComplete(std::uint32_t s, std::uint64_t serial) {
        return Fire(s, serial, &Cold::onComplete, kHasOnComplete);
    }

    // Returns -1 for a tween that loops forever, the cap for one that is being completed, and at
    // least 1 otherwise. With loops = -1 and loopCap = 3 the result is 3.
    int EffectiveLoops(std::uint32_t s) const {
        int loops = C(s).loops;
        if (loops < 0) return K(s).loopCap > 0 ? static_cast<int>(K(s).loopCap) : -1;
        return loops == 0 ? 1 : loops;
    }

    // A sequence is created with a duration of 0 in its hot data; its real length grows in
    // seqDuration as children are linked.
    double PerLoop(std::uint32_t s) const {
        const Core& c = C(s);
        return c.kind == Kind::Sequence ? K(s).seqDuration : static_cast<double>(c.duration);
    }

    // Seconds from the end of the delay to the end of the last loop.
    double PlayLength(std::uint32_t s) const {
        int loops = EffectiveLoops(s);
        // The delay is not included: 0.5 seconds with 3 loops gives 1.5.
        return loops < 0 ? kInfinity : PerLoop(s) * loops;
    }

    // --- values --------------------------------------------------------------------------

    static void ReadTransform(const Core& c, float* out) {
        // Writes three floats, or just out[0] for the single-axis properties, in line with the
        // dims set by CreateTransform.
        Transform* t = c.transform;
        auto put = [out](Vector3 v) {
            out[0] = v.x;
            out[1] = v.y;
            out[2] = v.z;
        };
        using P = detail::TransformProperty;
        switch (c.prop) {
            case P::Position:
                put(t->position());
                break;
            case P::LocalPosition:
                put(t->localPosition());
                break;
            case P::LocalX:
                out[0] = t->localPosition().x;
                break;
            case P::LocalY:
                out[0] = t->localPosition().y;
                break;
            case P::LocalZ:
                out[0] = t->localPosition().z;
                break;
            case P::Rotation:
                put(t->eulerAngles());
                break;
            case P::LocalRotation:
                put(t->localEulerAngles());
                break;
            case P::Scale:
                put(t->localScale());
                break;
        }
    }

    static void WriteTransform(const Core& c, const float* v) {
        Transform* t = c.transform;
        Vector3 v3{v[0], v[1], v[2]};
        using P = detail::TransformProperty;
        switch (c.prop) {
            case P::Position:
                t->SetPosition(v3);
                break;
            case P::LocalPosition:
                t->SetLocalPosition(v3);
                break;
            // Only one axis is changed and the others are read fresh, so separate X, Y and Z
            // tweens can run on one transform at the same time.
            case P::LocalX: {
                Vector3 p = t->localPosition();
                p.x = v[0];
                t->SetLocalPosition(p);
                break;
            }
            case P::LocalY: {
                Vector3 p = t->localPosition();
                p.y = v[0];
                t->SetLocalPosition(p);
                break;
            }
            case P::LocalZ: {
                Vector3 p = t->localPosition();
                p.z = v[0];
                t->SetLocalPosition(p);
                break;
            }
            case P::Rotation:
                t->SetEulerAngles(v3);
                break;
            case P::LocalRotation:
                t->SetLocalEulerAngles(v3);
                break;
            case P::Scale:
                t->SetLocalScale(v3);
                break;
        }
    }

    // Reads the start values and fires OnStart. False when the tween died meanwhile.
    bool Startup(std::uint32_t s, std::uint64_t serial) {
        Core& c = C(s);
        float* end = K(s).end;
        // CompleteNow and EvalChild arrive here without going through the delay in Advance, so the
        // delay is marked as done here too.
        c.flags |= kStarted | kDelayDone;
        if (c.kind == Kind::Value) {
            // The getter fills a local array first. It is user code and may kill the tween, so
            // start is written only after the check.
            float v[4] = {};
            K(s).getter(v);
            if (!Check(s, serial)) return false;
            for (int i = 0; i < c.dims; ++i)
                c.start[i] = v[i];
            // Makes the change of the first three components 0, whether the end is absolute or
            // relative. Fading (0.2, 0.4, 0.6, 1) to alpha 0 gives a change of (0, 0, 0, -1).
            if (c.flags & kAlphaOnly)
                for (int i = 0; i < 3; ++i)
                    end[i] = (c.flags & kRelative) ? 0.0f : c.start[i];
        } else if (c.kind == Kind::Transform) {
            ReadTransform(c, c.start);
        } else if (c.kind == Kind::Shake) {
            // The rest position. Offsets are added to it on each render, and the shake ends on it.
            Vector3 p = c.transform->localPosition();
            c.start[0] = p.x;
            c.start[1] = p.y;
            c.start[2] = p.z;
        }
        if (c.kind == Kind::Value || c.kind == Kind::Transform) {
            // Rotations in Shortest mode take the short way round: from 350 to 10 degrees the
            // change is +20, not -340. A relative tween uses its amount as given, so it can turn
            // through more than half a circle.
            bool angles =
                c.kind == Kind::Transform && (c.prop == detail::TransformProperty::Rotation ||
                                              c.prop == detail::TransformProperty::LocalRotation);
            for (int i = 0; i < c.dims; ++i) {
                if (c.flags & kRelative)
                    c.change[i] = end[i];
                else if (angles && c.rotateMode == RotateMode::Shortest)
                    c.change[i] = Mathf::DeltaAngle(c.start[i], end[i]);
                else
                    c.change[i] = end[i] - c.start[i];
            }
        }
        // Fired after the start values are captured, so changing the property inside OnStart does
        // not move the point the tween starts from.
        return FireStart(s, serial);
    }

    // Offset of waypoint j of `legs`: each swing heads roughly back the way the previous one
    // came, turned by up to the randomness; the first and last waypoints are the start.
    static Vector3 ShakeWaypoint(const Core& c, const Cold& k, int j, int legs) {
        if (j <= 0 || j >= legs) return {};
        // With fade-out the swing shrinks along the path: with 10 legs, waypoint 5 has half the
        // strength and waypoint 9 a tenth.
        float amplitude = (c.flags & kFadeOut) ? 1.0f - static_cast<float>(j) / legs : 1.0f;
        // Counter 0 gives the base heading and counters from 1 the jitter of each waypoint, so the
        // draws do not overlap. With a base of 30 degrees and a randomness of 90, waypoint 2
        // points at 210 degrees, turned by up to 90 either way.
        float angle = Unit(k.seed, 0) * 360.0f + 180.0f * static_cast<float>(j - 1) +
                      (Unit(k.seed, static_cast<std::uint64_t>(j)) * 2.0f - 1.0f) * k.randomness;
        float rad = angle * Mathf::Deg2Rad;
        return {std::cos(rad) * k.end[0] * amplitude, std::sin(rad) * k.end[1] * amplitude, 0};
    }

    static void ApplyShake(const Core& c, const Cold& k, float progress) {
        // Legs between waypoints: vibrato per second, at least out and back.
        int legs = std::max(2, static_cast<int>(std::lround(std::max(1, k.vibrato) * c.duration)));
        // With 5 legs and progress 0.5, pos is 2.5: leg 2, halfway along it.
        float pos = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(legs);
        // At progress 1 the floor equals legs, one past the last leg, hence the upper clamp.
        int leg = std::clamp(static_cast<int>(std::floor(pos)), 0, legs - 1);
        float f = pos - static_cast<float>(leg);
        // Both ends of the leg are recomputed from the seed, with no state from earlier frames, so
        // the shake can be shown at any time in any order, also backwards.
        Vector3 a = ShakeWaypoint(c, k, leg, legs);
        Vector3 b = ShakeWaypoint(c, k, leg + 1, legs);
        // The offset is formed on its own so that the last waypoint (zero) lands exactly back
        // on the start position.
        Vector3 offset = progress >= 1.0f ? Vector3{} : a + (b - a) * f;
        // The offset is rounded, not the final position, so a start position with a fraction keeps
        // it.
        if (c.flags & kSnapping) {
            offset.x = std::round(offset.x);
            offset.y = std::round(offset.y);
        }
        Vector3 start{c.start[0], c.start[1], c.start[2]};
        // Built from the captured start and not from the current position, so offsets do not add
        // up from frame to frame.
        c.transform->SetLocalPosition(start + offset);
    }

    // Applies a non-sequence tween at `tl` seconds after its delay. Returns true at the end.
    bool RenderLeaf(std::uint32_t s, double tl) {
        Core& c = C(s);
        // The cases below yield the loop index, the progress within that loop (0 to 1) and whether
        // the last loop has ended.
        int loops = EffectiveLoops(s);
        double loopIndex;
        double frac;
        bool done;
        if (c.duration <= 0) {
            // A zero-length tween shows its end value at once. If it loops forever it is not done,
            // so it is applied again on each update.
            done = loops >= 0;
            loopIndex = loops >= 0 ? loops - 1 : 0;
            frac = 1;
        } else if (loops >= 0 && tl >= static_cast<double>(c.duration) * loops - kTimeEpsilon) {
            // The end is pinned to the last loop at progress 1. Plain division would give loop 3
            // at progress 0 for 3 loops of 1 second at time 3, and show a fourth loop starting.
            done = true;
            loopIndex = loops - 1;
            frac = 1;
        } else if (loops == 1) {
            // The common case: one play, no loop arithmetic.
            loopIndex = 0;
            frac = std::clamp(static_cast<float>(tl) * c.invDuration, 0.0f, 1.0f);
            done = false;
        } else {
            // With a duration of 2 and tl = 5, u is 2.5: loop index 2, halfway through.
            double u = std::max(0.0, tl) / c.duration;
            loopIndex = std::floor(u);
            frac = std::clamp(u - loopIndex, 0.0, 1.0);
            done = false;
        }
        if (c.kind == Kind::Callback) return done;
        float t = static_cast<float>(frac);
        // Odd loops run backwards. The mirroring comes before the ease, so the way back retraces
        // the curve of the way out; an even number of loops therefore ends at the start value.
        if (c.loopType == LoopType::Yoyo && std::fmod(loopIndex, 2.0) != 0) t = 1.0f - t;
        float e = c.curve ? c.curve(t) : easing::Evaluate(c.ease, t);
        if (c.kind == Kind::Shake) {
            ApplyShake(c, K(s), e);
            return done;
        }
        // Each finished loop shifts the range by one full change. With start 0, change 10 and a
        // linear ease, loop index 2 at its middle gives 25.
        float base = c.loopType == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0f;
        float v[4];
        for (int i = 0; i < c.dims; ++i)
            v[i] = c.start[i] + c.change[i] * (base + e);
        // The setter is user code and may kill the tween, so Step and EvalChild check the tween
        // again after rendering.
        if (c.kind == Kind::Value)
            c.setter(v);
        else
            WriteTransform(c, v);
        return done;
    }

    // --- sequences -----------------------------------------------------------------------

    // Puts every child the playhead has reached back to its start, last first, so that
    // children sharing a property end with the earliest one's start value.
    void Rewind(std::uint32_t s) {
        for (std::uint32_t ch = K(s).last; ch != kNone; ch = K(ch).prev) {
            Core& k = C(ch);
            if ((k.flags & kAlive) && (k.flags & kReached) && TargetsAlive(k)) ShowStartOf(ch);
            // kStarted is kept: the next loop replays from the start values read the first time
            // and does not fire OnStart again. With kComplete cleared, OnComplete fires once more
            // in each loop.
            k.flags &= ~(kReached | kComplete);
            k.elapsed = 0;
        }
        K(s).seqLastPos = 0;
    }

    // Shows a child as it was before the playhead reached it.
    void ShowStartOf(std::uint32_t ch) {
        // A nested sequence rewinds its own children. A leaf that has not started is left alone,
        // because its start array still holds zeros that would be written to the property.
        if (C(ch).kind == Kind::Sequence) {
            Rewind(ch);
            K(ch).seqLoop = 0;
        } else if (C(ch).flags & kStarted) {
            RenderLeaf(ch, 0);
        }
    }

    // Places a child at `local` seconds after its start on the timeline, its own delay included.
    // It starts the child when first reached, renders it, and fires OnUpdate and OnComplete.
    // `forward` tells which way the playhead of the parent is moving.
    void EvalChild(std::uint32_t ch, double local, bool forward) {
        Core& k = C(ch);
        const std::uint64_t serial = k.serial;
        if (!(k.flags & kAlive)) return;
        if (!TargetsAlive(k)) {
            Die(ch);
            return;
        }
        // The delay of a child is applied here and not counted in delayElapsed. With a start at 2,
        // a delay of 0.5 and the playhead at 3, local is 1 and tl is 0.5.
        double tl = local - k.delay;
        if (tl < -kTimeEpsilon) {
            if (k.flags & kReached) {
                // The playhead went back before this child (a yoyo sequence on its way back).
                ShowStartOf(ch);
                // Cleared so that the child counts as not reached and can complete again when the
                // playhead returns.
                k.flags &= ~(kReached | kComplete);
                k.elapsed = 0;
            }
            return;
        }
        double length = PlayLength(ch);
        // A playhead that jumped past the end of the child in one step still shows its final value
        // and completes it.
        tl = std::clamp(tl, 0.0, length);
        // Going forward, a finished child is left alone; otherwise it would overwrite later
        // changes to the same property and fire OnUpdate on each frame. Going backward it must be
        // rendered, since the playhead may re-enter it.
        if (forward && (k.flags & kComplete)) return;
        k.flags |= kReached;
        // Start values are read when the playhead first gets here, not when the sequence is built,
        // so a child continues from where earlier children left the property.
        if (!(k.flags & kStarted) && !Startup(ch, serial)) return;
        k.elapsed = tl;
        bool done = k.kind == Kind::Sequence ? RenderSequence(ch, serial, tl) : RenderLeaf(ch, tl);
        if (!Check(ch, serial)) return;
        if (!FireUpdate(ch, serial)) return;
        if (done && tl >= length - kTimeEpsilon) {
            // The bit is set before the callback, and the test keeps OnComplete from firing again
            // while the playhead stays at the end.
            if (!(k.flags & kComplete)) {
                k.flags |= kComplete;
                FireComplete(ch, serial);
            }
        } else {
            // The playhead moved back inside the child, so passing its end again counts as a new
            // completion.
            k.flags &= ~kComplete;
        }
    }

    // Moves the playhead of loop `loop` to `pos` seconds. False when the sequence died.
    bool PlayLoop(std::uint32_t s, std::uint64_t serial, long long loop, double pos) {
        Cold& q = K(s);
        // On the way back of a yoyo, the time in the loop is measured from the far end: with a
        // length of 3, pos = 1 puts the playhead at 2.
        bool mirrored = C(s).loopType == LoopType::Yoyo && (loop % 2) != 0;
        double p = mirrored ? q.seqDuration - pos : pos;
        // The direction comes from comparing with the previous playhead. It also covers a nested
        // sequence that its parent plays backwards.
        bool backward = p < q.seqLastPos - kTimeEpsilon;
        q.seqLastPos = p;
        // Children are evaluated in the order the playhead meets them. When several share a
        // property, the last write then comes from the latest one started when going forward, and
        // from the earliest one when going backward.
        if (!backward) {
            for (std::uint32_t ch = q.first; ch != kNone; ch = K(ch).next) {
                EvalChild(ch, p - K(ch).seqStart, true);
                // A callback of a child may have killed the sequence. The links stay intact until
                // compaction, but nothing more of it may be played.
                if (!Check(s, serial)) return false;
            }
        } else {
            for (std::uint32_t ch = q.last; ch != kNone; ch = K(ch).prev) {
                EvalChild(ch, p - K(ch).seqStart, false);
                if (!Check(s, serial)) return false;
            }
        }
        return true;
    }

    // Applies a sequence at `tl` seconds after its delay. Returns true at the end.
    bool RenderSequence(std::uint32_t s, std::uint64_t serial, double tl) {
        Core& c = C(s);
        Cold& q = K(s);
        int loops = EffectiveLoops(s);
        double d = q.seqDuration;
        long long targetLoop;
        double pos;
        bool done;
        // Division by a zero length is avoided here. A forever sequence stays at its current loop,
        // so the wrap loop below does not run.
        if (d <= kTimeEpsilon) {
            done = loops >= 0;
            targetLoop = loops >= 0 ? loops - 1 : q.seqLoop;
            pos = d;
        } else if (loops >= 0 && tl >= d * loops - kTimeEpsilon) {
            // Stays at the end of the last loop instead of wrapping to the start of one that does
            // not exist.
            done = true;
            targetLoop = loops - 1;
            pos = d;
        } else {
            tl = std::max(0.0, tl);
            // With a length of 2 and tl = 5 this is loop 2, with the playhead at 1.
            targetLoop = static_cast<long long>(std::floor(tl / d));
            pos = tl - static_cast<double>(targetLoop) * d;
            done = false;
        }
        if (targetLoop < q.seqLoop) q.seqLoop = targetLoop;  // played backwards by a parent
        int wraps = 0;
        // Each loop passed since the last render is played to its end, so a long frame does not
        // lose callbacks. Going from loop 0 to loop 2 finishes 0, rewinds, finishes 1, rewinds,
        // and then plays 2 up to pos.
        while (q.seqLoop < targetLoop) {
            if (++wraps > kMaxWrapsPerUpdate) {
                // Past the limit the remaining loops are skipped, and their callbacks do not fire.
                q.seqLoop = targetLoop;
                if (c.loopType != LoopType::Yoyo) Rewind(s);
                break;
            }
            if (!PlayLoop(s, serial, q.seqLoop, d)) return false;
            ++q.seqLoop;
            // A yoyo is not rewound: its next loop starts where this one ended and plays back from
            // there.
            if (c.loopType != LoopType::Yoyo) Rewind(s);
        }
        if (!PlayLoop(s, serial, targetLoop, pos)) return false;
        // A zero-length sequence that loops forever plays once per Update.
        if (loops < 0 && d <= kTimeEpsilon) Rewind(s);
        return done;
    }

    // --- playing -------------------------------------------------------------------------

    bool Render(std::uint32_t s, std::uint64_t serial) {
        Core& c = C(s);
        return c.kind == Kind::Sequence ? RenderSequence(s, serial, c.elapsed)
                                        : RenderLeaf(s, c.elapsed);
    }

    void Finish(std::uint32_t s, std::uint64_t serial) {
        Core& c = C(s);
        if (c.flags & kComplete) return;
        // Set before the callback, so that calling Complete on the same tween from inside
        // OnComplete returns early instead of firing again.
        c.flags |= kComplete;
        if (!FireComplete(s, serial)) return;
        // OnComplete may have restarted the tween; then it stays.
        if ((c.flags & kComplete) && (c.flags & kAutoKill)) Die(s);
    }

    // Renders the current time, fires OnUpdate, and finishes the tween at its end.
    // The caller has checked the tween and its targets.
    void Step(std::uint32_t s, std::uint64_t serial) {
        // The order is fixed: the value is written first, then OnUpdate runs, then OnComplete, so
        // both callbacks see the current value.
        bool done = Render(s, serial);
        if (!Check(s, serial)) return;
        if ((C(s).flags & kHasOnUpdate) && !FireUpdate(s, serial)) return;
        if (done) Finish(s, serial);
    }

    void Advance(std::uint32_t s, double dt) {
        Core& c = C(s);
        const std::uint64_t serial = c.serial;
        // Tested before anything is read or written, so a tween whose object was destroyed since
        // the last frame stops without touching it.
        if (!TargetsAlive(c)) {
            Die(s);
            return;
        }
        if (!(c.flags & kDelayDone)) {
            c.delayElapsed += dt;
            if (c.delayElapsed + kTimeEpsilon < c.delay) return;
            // What is left of the step after the delay is played in the same frame: with a delay
            // of 0.5 and 0.55 seconds accumulated, the tween starts at 0.05.
            dt = std::max(0.0, c.delayElapsed - c.delay);
            c.flags |= kDelayDone;
        }
        if (!(c.flags & kStarted) && !Startup(s, serial)) return;
        c.elapsed += dt;
        Step(s, serial);
    }

    void CompleteNow(std::uint32_t s, std::uint64_t serial) {
        if (!Check(s, serial)) return;
        Core& c = C(s);
        if (c.flags & kComplete) return;
        // Completing during the delay still captures the start values and fires OnStart, so the
        // callbacks come in their usual order.
        if (!(c.flags & kStarted) && !Startup(s, serial)) return;
        if (c.loops < 0) {
            // A forever tween ends at the end of the loop it is in.
            double per = PerLoop(s);
            long long current = c.kind == Kind::Sequence
                                    ? K(s).seqLoop
                                    : (per > 0 ? static_cast<long long>(c.elapsed / per) : 0);
            // With a duration of 2 and 5 seconds elapsed, the tween is in loop 2, so the cap
            // becomes 3 and PlayLength 6. The cap stays until Restart clears it.
            K(s).loopCap = current + 1;
        }
        c.elapsed = PlayLength(s);
        Step(s, serial);
    }

    void KillOne(std::uint32_t s, bool complete) {
        const std::uint64_t serial = C(s).serial;
        // A child is only killed here, not completed, because its end belongs to the timeline of
        // its sequence.
        if (complete && C(s).parent == kNone) {
            Guarded(s, [&] { CompleteNow(s, serial); });
            // Completing may already have killed the tween through auto-kill. One that is still
            // alive, because auto-kill is off or OnComplete restarted it, is killed below.
            if (C(s).serial != serial || !(C(s).flags & kAlive)) return;
        }
        Die(s);
    }

    // Runs `f` for tween `s`; user code that throws is logged and kills the tween.
    template <class F>
    void Guarded(std::uint32_t s, F&& f) {
        // Remembered before user code runs, so a throw can only kill the tween it was meant for.
        // The exception stops here, and Update goes on with the next tween. An exception in a
        // child kills the whole sequence, because `s` is then the top-level tween.
        const std::uint64_t serial = C(s).serial;
        try {
            f();
        } catch (const std::exception& e) {
            Log::Error(std::string("[Tween] a callback or accessor threw: ") + e.what() +
                       "; the tween is killed");
            if (C(s).serial == serial) Die(s);
        } catch (...) {
            Log::Error("[Tween] a callback or accessor threw; the tween is killed");
            if (C(s).serial == serial) Die(s);
        }
    }

    void Update(double dt, double udt) {
        // Collects what was killed between frames. The depth test matters when Update is itself
        // called from a callback.
        if (needsCompact && busy == 0) Compact();
        {
            Busy guard(*this);
            // Fixed before the loop: tweens created by callbacks are appended and get their first
            // step in the next Update. Access is by index because appending may reallocate the
            // list.
            const std::size_t n = active.size();
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t s = active[i];
                if (s == kNone) continue;
                const Core& c = C(s);
                // One mask test for alive, not paused and not complete. The delay of a paused
                // tween stands still too.
                if ((c.flags & (kAlive | kPaused | kComplete)) != kAlive) continue;
                double step = (c.flags & kUnscaled) ? udt : dt;
                // The serial check that follows user code relies on the slot not being recycled
                // meanwhile, which the Busy guard above ensures.
                Guarded(s, [&] { Advance(s, step); });
            }
        }
        // Tweens that ended this frame free their slots for the next one.
        if (needsCompact && busy == 0) Compact();
    }

    // --- sequences: building -------------------------------------------------------------

    std::uint32_t SequenceForAdding(detail::TweenId id, const char* what) {
        std::uint32_t q = Find(id);
        if (q == kNone || C(q).kind != Kind::Sequence) {
            Log::Warning(std::string("[Tween] ") + what + ": not a live sequence");
            return kNone;
        }
        const Core& c = C(q);
        // The timeline is fixed once time has begun to count, the delay included.
        if (c.flags & (kDelayDone | kStarted) || c.delayElapsed > 0) {
            Log::Warning(std::string("[Tween] ") + what +
                         ": the sequence is already playing; nothing is added");
            return kNone;
        }
        // The length of a nested sequence was added to its parent when it was linked, so growing
        // it now would leave the parent too short.
        if (c.parent != kNone) {
            Log::Warning(std::string("[Tween] ") + what +
                         ": the sequence is inside another sequence; nothing is added");
            return kNone;
        }
        return q;
    }

    double ChildLength(std::uint32_t ch) const {
        // A delay of 0.5 and two loops of 1 second give 2.5.
        return C(ch).delay + PerLoop(ch) * std::max(1, C(ch).loops);
    }

    // Puts a tween into the child list of a sequence and extends the timeline. The tween must not
    // be in another list; InsertChild takes it out of the active list first.
    void Link(std::uint32_t q, std::uint32_t ch, double at) {
        Cold& seq = K(q);
        Cold& k = K(ch);
        C(ch).parent = q;
        k.seqStart = at;
        // Keep children in start order; an equal start goes after the ones added before.
        std::uint32_t after = seq.last;
        while (after != kNone && K(after).seqStart > at)
            after = K(after).prev;
        // With children at 0, 1 and 3, a new one at 1 goes between the existing 1 and the 3. The
        // search starts at the back, where appended items belong.
        k.prev = after;
        k.next = after == kNone ? seq.first : K(after).next;
        if (k.next != kNone)
            K(k.next).prev = ch;
        else
            seq.last = ch;
        if (after != kNone)
            K(after).next = ch;
        else
            seq.first = ch;
        // A maximum and not a sum, because an item inserted in the middle may end before the
        // current end.
        seq.seqDuration = std::max(seq.seqDuration, at + ChildLength(ch));
        seq.seqLastAdd = at;
    }

    void InsertChild(detail::TweenId sequence, double at, detail::TweenId child, const char* what) {
        std::uint32_t q = SequenceForAdding(sequence, what);
        if (q == kNone) return;
        std::uint32_t ch = Find(child);
        if (ch == kNone) {
            Log::Warning(std::string("[Tween] ") + what + ": the tween to add is not alive");
            return;
        }
        Core& k = C(ch);
        // These tests keep each tween in one list at most. As a sequence that is already nested
        // accepts no children, a sequence cannot end up inside itself.
        if (ch == q || k.parent != kNone) {
            Log::Warning(std::string("[Tween] ") + what +
                         ": the tween is already part of a sequence");
            return;
        }
        // Time already spent on the tween itself would clash with the clock of the sequence, so it
        // stays a top-level tween.
        if (k.flags & (kDelayDone | kStarted | kComplete) || k.delayElapsed > 0) {
            Log::Warning(std::string("[Tween] ") + what +
                         ": the tween has already started; it keeps playing on its own");
            return;
        }
        // An endless child would give the timeline no end, so that nothing could be appended after
        // it.
        if (k.loops < 0) {
            Log::Warning(std::string("[Tween] ") + what +
                         ": infinite loops inside a sequence play once");
            k.loops = 1;
        }
        // Searched from the back, since a tween is usually added soon after it is created. The
        // entry is blanked and not erased, because Update may be walking the list by index.
        for (std::size_t i = active.size(); i-- > 0;) {
            if (active[i] == ch) {
                active[i] = kNone;
                needsCompact = true;
                break;
            }
        }
        // A start that is not finite or is negative becomes 0.
        Link(q, ch, std::isfinite(at) ? std::max(0.0, at) : 0.0);
    }

    // --- ids and bulk ----------------------------------------------------------------------

    std::uint32_t Intern(std::string_view key) {
        if (key.empty()) return 0;
        if (auto it = ids.find(key); it != ids.end()) return it->second;
        // Starts at 1, leaving 0 for no id. It stays unique because entries are not removed.
        auto value = static_cast<std::uint32_t>(ids.size() + 1);
        ids.emplace(std::string(key), value);
        return value;
    }

    // Unlike Intern, this does not add the key, so asking about unknown ids does not grow the map.
    std::uint32_t Lookup(std::string_view key) const {
        if (key.empty()) return 0;
        auto it = ids.find(key);
        return it == ids.end() ? 0 : it->second;
    }

    // Calls f(slot, isTopLevel) for every live tween, children after their sequence, over the
    // top-level list as it stands when the walk begins.
    template <class F>
    void ForEachLive(F&& f) {
        // The bound is fixed, so tweens created by callbacks during the walk are not visited.
        const std::size_t n = active.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t s = active[i];
            if (s != kNone && (C(s).flags & kAlive)) Visit(s, true, f);
        }
    }

    template <class F>
    void Visit(std::uint32_t s, bool top, F& f) {
        const std::uint64_t serial = C(s).serial;
        if (f(s, top)) return;  // handled the whole tree
        // `f` may have killed the tween by way of a callback. Its child links would still be
        // readable, but its children are dead as well.
        if (C(s).serial != serial || !(C(s).flags & kAlive)) return;
        for (std::uint32_t ch = K(s).first; ch != kNone; ch = K(ch).next)
            if (C(ch).flags & kAlive) Visit(ch, false, f);
    }

    template <class Match>
    int KillMatching(Match match, bool complete) {
        int count = 0;
        {
            Busy guard(*this);
            ForEachLive([&](std::uint32_t s, bool) {
                // False lets the walk go on into the children, so a matching child of a sequence
                // that does not match is killed by itself.
                if (!match(s)) return false;
                ++count;
                KillOne(s, complete);
                // Killing a sequence takes its children along, so the whole tree counts as one.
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
            // Children are visited but refused, because they complete only with their sequence.
            if (!top || !match(s)) return false;
            // Already finished with auto-kill off: there is nothing to do, and it is not counted.
            if (C(s).flags & kComplete) return true;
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
        // The walk is not const, but the function passed to it only reads. Finished tweens and
        // those with a dead target are left out even before they are killed; paused ones count.
        auto* self = const_cast<Impl*>(this);
        self->ForEachLive([&](std::uint32_t s, bool) {
            const Core& c = C(s);
            if (match(s) && !(c.flags & kComplete) && TargetsAlive(c)) ++count;
            return false;
        });
        return count;
    }
};

// --- TweenManager -------------------------------------------------------------------------

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TweenManager::~TweenManager() = default;

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // Negative steps become 0, so top-level time does not run backwards. NaN becomes 0 as well,
    // because std::max returns its first argument when the comparison is false.
    impl_->Update(std::max(0.0f, deltaTime), std::max(0.0f, unscaledDeltaTime));
}

void TweenManager::KillAll() {
    // Fires no callbacks. When called from inside one, the slots are recycled later, since the
    // caller may still be running on one of them.
    Impl& m = *impl_;
    for (std::uint32_t s : m.active)
        if (s != kNone && (m.C(s).flags & kAlive)) m.Die(s);
    m.needsCompact = true;
    if (m.busy == 0) m.Compact();
}

Tween TweenManager::CreateValue(int dims, detail::PackedGetter getter, detail::PackedSetter setter,
                                const float* end, float duration, bool alphaOnly) {
    // The caller gets an empty handle instead of an exception; further calls on it find no tween
    // and do nothing.
    if (!getter || !setter) {
        Log::Warning("[Tween] To: a value tween needs both a getter and a setter");
        return {};
    }
    Impl& m = *impl_;
    std::uint32_t s = m.AllocTop(Kind::Value, duration);
    auto& c = m.C(s);
    // Limited to the four components that start, change and end can hold.
    c.dims = static_cast<std::uint8_t>(std::clamp(dims, 1, 4));
    for (int i = 0; i < c.dims; ++i)
        m.K(s).end[i] = end[i];
    if (alphaOnly) c.flags |= kAlphaOnly;
    c.setter = std::move(setter);
    m.K(s).getter = std::move(getter);
    // A value tween is tied to no object until SetTarget is called; until then nothing but Kill or
    // its own end stops it.
    return Tween({s, c.serial});
}

Tween TweenManager::CreateTransform(Transform* transform, detail::TransformProperty property,
                                    const float* end, float duration, RotateMode mode) {
    if (!transform) {
        Log::Warning("[Tween] a transform tween was asked for without a transform");
        return {};
    }
    Impl& m = *impl_;
    std::uint32_t s = m.AllocTop(Kind::Transform, duration);
    auto& c = m.C(s);
    using P = detail::TransformProperty;
    bool single = property == P::LocalX || property == P::LocalY || property == P::LocalZ;
    // The single-axis properties take their end value from end[0], whichever axis they move.
    c.dims = single ? 1 : 3;
    c.prop = property;
    c.rotateMode = mode;
    auto& k = m.K(s);
    for (int i = 0; i < c.dims; ++i)
        k.end[i] = end[i];
    c.transform = transform;
    // Held twice on purpose: SetTarget may point the target elsewhere, while the subject keeps
    // guarding the transform that is written.
    k.subjectLife = transform->lifeline();
    k.targetLife = transform->lifeline();
    c.subject = k.subjectLife.get();
    c.target = k.targetLife.get();
    return Tween({s, c.serial});
}

Tween TweenManager::CreateShake(Transform* transform, float duration, Vector3 strength, int vibrato,
                                float randomnessDegrees, bool snapping, bool fadeOut) {
    if (!transform) {
        Log::Warning("[Tween] ShakePosition was asked for without a transform");
        return {};
    }
    Impl& m = *impl_;
    std::uint32_t s = m.AllocTop(Kind::Shake, duration);
    auto& c = m.C(s);
    c.dims = 3;
    c.prop = detail::TransformProperty::LocalPosition;
    // Overrides the default ease so that the legs take equal time; SetEase can still change it
    // afterwards.
    c.ease = Ease::Linear;
    auto& k = m.K(s);
    k.end[0] = strength.x;
    k.end[1] = strength.y;
    k.end[2] = strength.z;
    k.vibrato = vibrato;
    k.randomness =
        std::isfinite(randomnessDegrees) ? std::clamp(randomnessDegrees, 0.0f, 180.0f) : 0.0f;
    if (snapping) c.flags |= kSnapping;
    if (fadeOut) c.flags |= kFadeOut;
    // Each shake gets its own seed, so two shakes started together do not move alike.
    m.rng = SplitMix(m.rng);
    k.seed = m.rng;
    c.transform = transform;
    k.subjectLife = transform->lifeline();
    k.targetLife = transform->lifeline();
    c.subject = k.subjectLife.get();
    c.target = k.targetLife.get();
    return Tween({s, c.serial});
}

TweenSequence TweenManager::CreateSequence() {
    Impl& m = *impl_;
    std::uint32_t s = m.AllocTop(Kind::Sequence, 0);
    return TweenSequence({s, m.C(s).serial});
}

// The wait is the delay of a zero-length tween and the callback is its OnComplete, so
// SetOnComplete on the returned handle replaces the call. Even with 0 seconds it fires in an
// Update, not here.
Tween TweenManager::CreateDelayedCall(float seconds, TweenCallback callback, bool unscaled) {
    Impl& m = *impl_;
    std::uint32_t s = m.AllocTop(Kind::Callback, 0);
    auto& c = m.C(s);
    c.delay = SafeSeconds(seconds);
    if (unscaled) c.flags |= kUnscaled;
    m.SetCallback(s, &Impl::Cold::onComplete, kHasOnComplete, std::move(callback));
    return Tween({s, c.serial});
}

int TweenManager::KillByTarget(const Object* target, bool complete) {
    if (!target) return 0;
    const detail::Lifeline* life = target->lifeline().get();
    Impl& m = *impl_;
    // Matches the target and not the transform written: a transform tween given another target by
    // SetTarget is no longer found by its transform.
    return m.KillMatching([&m, life](std::uint32_t s) { return m.C(s).target == life; }, complete);
}

int TweenManager::CompleteByTarget(const Object* target) {
    if (!target) return 0;
    const detail::Lifeline* life = target->lifeline().get();
    Impl& m = *impl_;
    return m.CompleteMatching([&m, life](std::uint32_t s) { return m.C(s).target == life; });
}

int TweenManager::KillById(std::string_view id, bool complete) {
    Impl& m = *impl_;
    std::uint32_t key = m.Lookup(id);
    // Key 0 is also what tweens without an id hold, so going on would match those.
    if (key == 0) return 0;
    return m.KillMatching([&m, key](std::uint32_t s) { return m.K(s).idKey == key; }, complete);
}

int TweenManager::CompleteById(std::string_view id) {
    Impl& m = *impl_;
    std::uint32_t key = m.Lookup(id);
    if (key == 0) return 0;
    return m.CompleteMatching([&m, key](std::uint32_t s) { return m.K(s).idKey == key; });
}

int TweenManager::CountByTarget(const Object* target) const {
    if (!target) return 0;
    const detail::Lifeline* life = target->lifeline().get();
    const Impl& m = *impl_;
    return m.CountMatching([&m, life](std::uint32_t s) { return m.C(s).target == life; });
}

int TweenManager::CountById(std::string_view id) const {
    const Impl& m = *impl_;
    std::uint32_t key = m.Lookup(id);
    if (key == 0) return 0;
    return m.CountMatching([&m, key](std::uint32_t s) { return m.K(s).idKey == key; });
}

int TweenManager::CountActive() const {
    // A sequence and its children count separately: with three unfinished children it adds four.
    return impl_->CountMatching([](std::uint32_t) { return true; });
}

void TweenManager::SetRandomSeed(std::uint64_t seed) {
    // Affects shakes created from now on; existing ones keep their seed.
    impl_->rng = seed;
}
void TweenManager::SetDefaultEase(Ease ease) {
    // Copied into a tween when it is created, so existing tweens keep theirs.
    impl_->defaultEase = ease;
}
Ease TweenManager::defaultEase() const {
    return impl_->defaultEase;
}
std::size_t TweenManager::poolCapacity() const {
    // A multiple of 1024 that counts free slots too. The pool does not shrink.
    return impl_->capacity();
}

// --- handle operations --------------------------------------------------------------------

bool TweenManager::IsActive(detail::TweenId id) const {
    return impl_->Find(id) != kNone;
}

bool TweenManager::IsPlaying(detail::TweenId id) const {
    const Impl& m = *impl_;
    // Climbs to the top-level sequence: a child plays only if neither it nor a sequence around it
    // is paused, complete or dead.
    for (std::uint32_t s = m.Find(id); s != kNone; s = m.C(s).parent) {
        const auto& c = m.C(s);
        if ((c.flags & (kAlive | kPaused | kComplete)) != kAlive) return false;
        if (c.parent == kNone) return true;
    }
    return false;
}

bool TweenManager::IsComplete(detail::TweenId id) const {
    std::uint32_t s = impl_->Find(id);
    // With auto-kill on, the handle is dead once the tween has ended, so this is then false. It is
    // of use with SetAutoKill(false) and inside callbacks.
    return s != kNone && (impl_->C(s).flags & kComplete);
}

float TweenManager::Elapsed(detail::TweenId id) const {
    std::uint32_t s = impl_->Find(id);
    return s == kNone ? 0.0f : static_cast<float>(impl_->C(s).elapsed);
}

float TweenManager::Duration(detail::TweenId id, bool includeLoops) const {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return 0.0f;
    // Infinite when loops are included and the tween runs forever. The delay is not part of it.
    return static_cast<float>(includeLoops ? impl_->PlayLength(s) : impl_->PerLoop(s));
}

float TweenManager::Delay(detail::TweenId id) const {
    std::uint32_t s = impl_->Find(id);
    return s == kNone ? 0.0f : impl_->C(s).delay;
}

int TweenManager::CompletedLoops(detail::TweenId id) const {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return 0;
    const auto& c = impl_->C(s);
    int loops = impl_->EffectiveLoops(s);
    double per = impl_->PerLoop(s);
    if (c.flags & kComplete) return std::max(loops, 1);
    if (per <= 0) return 0;
    // The slack counts a loop that summed frame steps left just short: 1.9999999 loops give 2.
    auto done = static_cast<long long>(std::floor(c.elapsed / per + kTimeEpsilon));
    if (loops >= 0) done = std::min<long long>(done, loops);
    // A short tween that loops forever can pass the range of int, so the count is clamped.
    return static_cast<int>(std::min<long long>(done, std::numeric_limits<int>::max()));
}

void TweenManager::SetDelay(detail::TweenId id, float seconds) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    auto& c = impl_->C(s);
    // The parent took the delay into account when it computed its length, so a later change would
    // make the timeline wrong.
    if (c.parent != kNone) {
        Log::Warning("[Tween] SetDelay: the tween is already inside a sequence; set it up first");
        return;
    }
    if (c.flags & kDelayDone) {
        Log::Warning("[Tween] SetDelay: the tween has already started");
        return;
    }
    c.delay = SafeSeconds(seconds);
}

void TweenManager::SetEase(detail::TweenId id, Ease ease) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    impl_->C(s).ease = ease;
    // A curve function would win over the ease, so it has to go.
    impl_->C(s).curve = nullptr;
}

void TweenManager::SetEase(detail::TweenId id, float (*curve)(float)) {
    std::uint32_t s = impl_->Find(id);
    // A null curve returns the tween to its ease.
    if (s != kNone) impl_->C(s).curve = curve;
}

void TweenManager::SetLoops(detail::TweenId id, int loops, LoopType type) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    auto& c = impl_->C(s);
    // The loop count is already part of the length of the parent, as with the delay.
    if (c.parent != kNone) {
        Log::Warning("[Tween] SetLoops: the tween is already inside a sequence; set it up first");
        return;
    }
    c.loops = loops == 0 ? 1 : loops;
    c.loopType = type;
}

void TweenManager::SetUpdate(detail::TweenId id, bool unscaled) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    auto& c = impl_->C(s);
    c.flags = unscaled ? (c.flags | kUnscaled) : (c.flags & ~kUnscaled);
}

void TweenManager::SetAutoKill(detail::TweenId id, bool autoKill) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    auto& c = impl_->C(s);
    // Turning this on for a tween that has already completed does not kill it, because the flag is
    // looked at only when a tween finishes.
    c.flags = autoKill ? (c.flags | kAutoKill) : (c.flags & ~kAutoKill);
}

void TweenManager::SetRelative(detail::TweenId id, bool relative) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    auto& c = impl_->C(s);
    // The flag is used just once, when Startup computes the change.
    if (c.flags & kStarted) {
        Log::Warning("[Tween] SetRelative: the tween has already started");
        return;
    }
    c.flags = relative ? (c.flags | kRelative) : (c.flags & ~kRelative);
}

void TweenManager::SetId(detail::TweenId id, std::string_view key) {
    std::uint32_t s = impl_->Find(id);
    // An empty key interns to 0 and so removes the id.
    if (s != kNone) impl_->K(s).idKey = impl_->Intern(key);
}

void TweenManager::SetTarget(detail::TweenId id, const Object* target) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    auto& k = impl_->K(s);
    if (target)
        k.targetLife = target->lifeline();
    else
        k.targetLife.reset();
    // The raw copy must follow its owner at once, or it would point to a lifeline that may be
    // freed. With a null target, a transform tween is still guarded by its subject.
    impl_->C(s).target = k.targetLife.get();
}

void TweenManager::SetOnStart(detail::TweenId id, TweenCallback callback) {
    std::uint32_t s = impl_->Find(id);
    // Has no effect on a tween that has already started, even after Restart, because the started
    // bit is kept.
    if (s != kNone) impl_->SetCallback(s, &Impl::Cold::onStart, kHasOnStart, std::move(callback));
}

void TweenManager::SetOnUpdate(detail::TweenId id, TweenCallback callback) {
    std::uint32_t s = impl_->Find(id);
    if (s != kNone) impl_->SetCallback(s, &Impl::Cold::onUpdate, kHasOnUpdate, std::move(callback));
}

void TweenManager::SetOnComplete(detail::TweenId id, TweenCallback callback) {
    std::uint32_t s = impl_->Find(id);
    if (s != kNone)
        impl_->SetCallback(s, &Impl::Cold::onComplete, kHasOnComplete, std::move(callback));
}

void TweenManager::Kill(detail::TweenId id, bool complete) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    // Keeps the slot from being recycled while OnComplete and the other callbacks run.
    Impl::Busy guard(*impl_);
    // A tween that has already completed is killed without firing its callbacks again. Killing a
    // child leaves the timeline of its sequence as long as it was.
    impl_->KillOne(s, complete && !(impl_->C(s).flags & kComplete));
}

void TweenManager::Complete(detail::TweenId id) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    if (impl_->C(s).parent != kNone) {
        Log::Warning("[Tween] Complete: a tween inside a sequence completes with its sequence");
        return;
    }
    Impl::Busy guard(*impl_);
    // User code in the completion may kill the tween, so the serial is taken before it runs.
    const std::uint64_t serial = impl_->C(s).serial;
    impl_->Guarded(s, [&] { impl_->CompleteNow(s, serial); });
}

void TweenManager::Pause(detail::TweenId id) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    if (impl_->C(s).parent != kNone) {
        Log::Warning("[Tween] Pause: a tween inside a sequence pauses with its sequence");
        return;
    }
    impl_->C(s).flags |= kPaused;
}

void TweenManager::Play(detail::TweenId id) {
    std::uint32_t s = impl_->Find(id);
    if (s != kNone && impl_->C(s).parent == kNone) impl_->C(s).flags &= ~kPaused;
}

void TweenManager::Restart(detail::TweenId id) {
    Impl& m = *impl_;
    std::uint32_t s = m.Find(id);
    if (s == kNone) return;
    if (m.C(s).parent != kNone) {
        Log::Warning("[Tween] Restart: a tween inside a sequence restarts with its sequence");
        return;
    }
    Impl::Busy guard(m);
    m.Guarded(s, [&] {
        auto& c = m.C(s);
        // Only a started tween has captured values to go back to, and the write needs a live
        // transform. This happens before the counters are reset.
        if ((c.flags & kStarted) && Impl::TargetsAlive(c)) {
            if (c.kind == Kind::Sequence)
                m.Rewind(s);
            else
                m.RenderLeaf(s, 0);
        }
        c.elapsed = 0;
        c.delayElapsed = 0;
        // Lets a forever tween that was ended by Complete run forever again.
        m.K(s).loopCap = 0;
        m.K(s).seqLoop = 0;
        m.K(s).seqLastPos = 0;
        // kStarted stays set, so the tween replays from the values it first captured and OnStart
        // does not fire again. The delay does run again.
        c.flags &= ~(kDelayDone | kComplete | kPaused);
    });
}

void TweenManager::Insert(detail::TweenId sequence, float atSeconds, detail::TweenId child) {
    impl_->InsertChild(sequence, atSeconds, child, "Insert");
}

void TweenManager::Join(detail::TweenId sequence, detail::TweenId child) {
    std::uint32_t q = impl_->Find(sequence);
    // The start of the item added last. For a dead handle 0 is passed, and InsertChild then logs
    // the warning.
    double at = q == kNone ? 0.0 : impl_->K(q).seqLastAdd;
    impl_->InsertChild(sequence, at, child, "Join");
}

void TweenManager::Append(detail::TweenId sequence, detail::TweenId child) {
    std::uint32_t q = impl_->Find(sequence);
    // The current end of the timeline. After Append of a 2-second A and Join of a 3-second B, both
    // start at 0 and the next Append starts at 3.
    double at = q == kNone ? 0.0 : impl_->K(q).seqDuration;
    impl_->InsertChild(sequence, at, child, "Append");
}

void TweenManager::AppendInterval(detail::TweenId sequence, float seconds) {
    Impl& m = *impl_;
    std::uint32_t q = m.SequenceForAdding(sequence, "AppendInterval");
    if (q == kNone) return;
    auto& k = m.K(q);
    // The gap counts as the item added last: with a length of 2 and an interval of 1, a following
    // Join starts at 2 and a following Append at 3.
    k.seqLastAdd = k.seqDuration;
    k.seqDuration += SafeSeconds(seconds);
}

void TweenManager::InsertCallback(detail::TweenId sequence, float atSeconds,
                                  TweenCallback callback) {
    Impl& m = *impl_;
    std::uint32_t q = m.SequenceForAdding(sequence, "InsertCallback");
    if (q == kNone) return;
    // Alloc and not AllocTop: the slot belongs to the sequence from the start and must not appear
    // in the active list, or Update would drive it a second time.
    std::uint32_t s = m.Alloc(Kind::Callback, 0);
    m.SetCallback(s, &Impl::Cold::onComplete, kHasOnComplete, std::move(callback));
    m.Link(q, s, SafeSeconds(atSeconds));
}

void TweenManager::AppendCallback(detail::TweenId sequence, TweenCallback callback) {
    Impl& m = *impl_;
    std::uint32_t q = m.SequenceForAdding(sequence, "AppendCallback");
    if (q == kNone) return;
    std::uint32_t s = m.Alloc(Kind::Callback, 0);
    m.SetCallback(s, &Impl::Cold::onComplete, kHasOnComplete, std::move(callback));
    // The callback has no length, so the next Append gets the same start time. It is linked after
    // the callback, so going forward the callback fires first.
    m.Link(q, s, m.K(q).seqDuration);
}

// --- TweenSequence ------------------------------------------------------------------------

TweenSequence& TweenSequence::Append(const Tween& tween) {
    // The handle does not store its manager but uses the one of the current world. Without a world
    // the call is ignored and still returns the sequence, so chains keep working.
    if (auto* m = detail::CurrentTweens()) m->Append(id_, tween.id());
    return *this;
}
TweenSequence& TweenSequence::Join(const Tween& tween) {
    if (auto* m = detail::CurrentTweens()) m->Join(id_, tween.id());
    return *this;
}
TweenSequence& TweenSequence::Insert(float atSeconds, const Tween& tween) {
    if (auto* m = detail::CurrentTweens()) m->Insert(id_, atSeconds, tween.id());
    return *this;
}
TweenSequence& TweenSequence::AppendInterval(float seconds) {
    if (auto* m = detail::CurrentTweens()) m->AppendInterval(id_, seconds);
    return *this;
}
TweenSequence& TweenSequence::AppendCallback(TweenCallback callback) {
    if (auto* m = detail::CurrentTweens()) m->AppendCallback(id_, std::move(callback));
    return *this;
}
TweenSequence& TweenSequence::InsertCallback(float atSeconds, TweenCallback callback) {
    if (auto* m = detail::CurrentTweens()) m->InsertCallback(id_, atSeconds, std::move(callback));
    return *this;
}

// --- Tweens -------------------------------------------------------------------------------

TweenManager& Tweens::Manager() {
    TweenManager* m = detail::CurrentTweens();
    // Creating a tween needs a world, so this is an error, whereas the kill, complete and count
    // calls below return 0 without one.
    if (!m) throw std::logic_error("no world exists: create an engine::World before tweening");
    return *m;
}

namespace {
Tween TransformTween(TweenManager& m, Transform* t, detail::TransformProperty p, Vector3 v,
                     float duration, RotateMode mode = RotateMode::Shortest) {
    // CreateTransform reads as many of these floats as the property has components.
    float packed[3] = {v.x, v.y, v.z};
    return m.CreateTransform(t, p, packed, duration, mode);
}
}  // namespace

Tween Tweens::Move(Transform* t, Vector3 worldPosition, float durationSeconds) {
    return TransformTween(Manager(), t, detail::TransformProperty::Position, worldPosition,
                          durationSeconds);
}
Tween Tweens::LocalMove(Transform* t, Vector3 localPosition, float durationSeconds) {
    return TransformTween(Manager(), t, detail::TransformProperty::LocalPosition, localPosition,
                          durationSeconds);
}
Tween Tweens::LocalMoveX(Transform* t, float x, float durationSeconds) {
    return TransformTween(Manager(), t, detail::TransformProperty::LocalX, {x, 0, 0},
                          durationSeconds);
}
Tween Tweens::LocalMoveY(Transform* t, float y, float durationSeconds) {
    // The y value goes in the first component, because a single-axis tween reads just that one.
    // LocalMoveZ does the same.
    return TransformTween(Manager(), t, detail::TransformProperty::LocalY, {y, 0, 0},
                          durationSeconds);
}
Tween Tweens::LocalMoveZ(Transform* t, float z, float durationSeconds) {
    return TransformTween(Manager(), t, detail::TransformProperty::LocalZ, {z, 0, 0},
                          durationSeconds);
}
Tween Tweens::Rotate(Transform* t, Vector3 eulerDegrees, float durationSeconds, RotateMode mode) {
    return TransformTween(Manager(), t, detail::TransformProperty::Rotation, eulerDegrees,
                          durationSeconds, mode);
}
Tween Tweens::LocalRotate(Transform* t, Vector3 eulerDegrees, float durationSeconds,
                          RotateMode mode) {
    return TransformTween(Manager(), t, detail::TransformProperty::LocalRotation, eulerDegrees,
                          durationSeconds, mode);
}
Tween Tweens::Scale(Transform* t, float scale, float durationSeconds) {
    return Scale(t, Vector3{scale, scale, scale}, durationSeconds);
}
Tween Tweens::Scale(Transform* t, Vector3 scale, float durationSeconds) {
    return TransformTween(Manager(), t, detail::TransformProperty::Scale, scale, durationSeconds);
}
Tween Tweens::ShakePosition(Transform* t, float durationSeconds, Vector3 strength, int vibrato,
                            float randomnessDegrees, bool snapping, bool fadeOut) {
    return Manager().CreateShake(t, durationSeconds, strength, vibrato, randomnessDegrees, snapping,
                                 fadeOut);
}
Tween Tweens::ShakePosition(Transform* t, float durationSeconds, float strength, int vibrato,
                            float randomnessDegrees, bool snapping, bool fadeOut) {
    return ShakePosition(t, durationSeconds, Vector3{strength, strength, strength}, vibrato,
                         randomnessDegrees, snapping, fadeOut);
}

TweenSequence Tweens::NewSequence() {
    return Manager().CreateSequence();
}

Tween Tweens::DelayedCall(float seconds, TweenCallback callback, bool unscaled) {
    return Manager().CreateDelayedCall(seconds, std::move(callback), unscaled);
}

int Tweens::KillByTarget(const Object* target, bool complete) {
    // No world means no tweens, so the bulk calls can be made during shutdown without a test by
    // the caller.
    auto* m = detail::CurrentTweens();
    return m ? m->KillByTarget(target, complete) : 0;
}
int Tweens::CompleteByTarget(const Object* target) {
    auto* m = detail::CurrentTweens();
    return m ? m->CompleteByTarget(target) : 0;
}
int Tweens::KillById(std::string_view id, bool complete) {
    auto* m = detail::CurrentTweens();
    return m ? m->KillById(id, complete) : 0;
}
int Tweens::CompleteById(std::string_view id) {
    auto* m = detail::CurrentTweens();
    return m ? m->CompleteById(id) : 0;
}
int Tweens::CountByTarget(const Object* target) {
    auto* m = detail::CurrentTweens();
    return m ? m->CountByTarget(target) : 0;
}
int Tweens::CountById(std::string_view id) {
    auto* m = detail::CurrentTweens();
    return m ? m->CountById(id) : 0;
}
void Tweens::KillAll() {
    if (auto* m = detail::CurrentTweens()) m->KillAll();
}

}  // namespace engine
