// Sequence timelines: children in start order, the playhead moving forward and back through
// loops and yoyos, and building a sequence before it plays.
#include "engine/tween/TweenPool.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace tweenpool;

// Puts every child the playhead has reached back to its start, last first, so that
// children sharing a property end with the earliest one's start value.
void TweenManager::Impl::Rewind(std::uint32_t s) {
    for (std::uint32_t ch = K(s).last; ch != kNone; ch = K(ch).prev) {
        Core& k = C(ch);
        if ((k.flags & kAlive) && (k.flags & kReached) && TargetsAlive(W(ch))) ShowStartOf(ch);
        k.flags &= ~(kReached | kComplete);
        k.elapsed = 0;
    }
    K(s).seqLastPos = 0;
}

// Shows a child as it was before the playhead reached it.
void TweenManager::Impl::ShowStartOf(std::uint32_t ch) {
    if (C(ch).kind == Kind::Sequence) {
        Rewind(ch);
        K(ch).seqLoop = 0;
    } else if (C(ch).flags & kStarted) {
        RenderLeaf(ch, 0);
    }
}

void TweenManager::Impl::EvalChild(std::uint32_t ch, double local, bool forward) {
    Core& k = C(ch);
    const std::uint64_t serial = k.serial;
    if (!(k.flags & kAlive)) return;
    if (!TargetsAlive(W(ch))) {
        Die(ch);
        return;
    }
    double tl = local - k.delay;
    if (tl < -kTimeEpsilon) {
        if (k.flags & kReached) {
            // The playhead went back before this child (a yoyo sequence on its way back).
            ShowStartOf(ch);
            k.flags &= ~(kReached | kComplete);
            k.elapsed = 0;
        }
        return;
    }
    double length = PlayLength(ch);
    tl = std::clamp(tl, 0.0, length);
    if (forward && (k.flags & kComplete)) return;
    k.flags |= kReached;
    if (!(k.flags & kStarted) && !Startup(ch, serial)) return;
    k.elapsed = tl;
    bool done = k.kind == Kind::Sequence ? RenderSequence(ch, serial, tl) : RenderLeaf(ch, tl);
    if (!Check(ch, serial)) return;
    if (!FireUpdate(ch, serial)) return;
    if (done && tl >= length - kTimeEpsilon) {
        if (!(k.flags & kComplete)) {
            k.flags |= kComplete;
            FireComplete(ch, serial);
        }
    } else {
        k.flags &= ~kComplete;
    }
}

// Moves the playhead of loop `loop` to `pos` seconds. False when the sequence died.
bool TweenManager::Impl::PlayLoop(std::uint32_t s, std::uint64_t serial, long long loop,
                                  double pos) {
    Cold& q = K(s);
    bool mirrored = C(s).loopType == LoopType::Yoyo && (loop % 2) != 0;
    double p = mirrored ? q.seqDuration - pos : pos;
    bool backward = p < q.seqLastPos - kTimeEpsilon;
    q.seqLastPos = p;
    if (!backward) {
        for (std::uint32_t ch = q.first; ch != kNone; ch = K(ch).next) {
            EvalChild(ch, p - K(ch).seqStart, true);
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
bool TweenManager::Impl::RenderSequence(std::uint32_t s, std::uint64_t serial, double tl) {
    Core& c = C(s);
    Cold& q = K(s);
    int loops = EffectiveLoops(s);
    double d = q.seqDuration;
    long long targetLoop;
    double pos;
    bool done;
    if (d <= kTimeEpsilon) {
        done = loops >= 0;
        targetLoop = loops >= 0 ? loops - 1 : q.seqLoop;
        pos = d;
    } else if (loops >= 0 && tl >= d * loops - kTimeEpsilon) {
        done = true;
        targetLoop = loops - 1;
        pos = d;
    } else {
        tl = std::max(0.0, tl);
        targetLoop = static_cast<long long>(std::floor(tl / d));
        pos = tl - static_cast<double>(targetLoop) * d;
        done = false;
    }
    if (targetLoop < q.seqLoop) q.seqLoop = targetLoop;  // played backwards by a parent
    int wraps = 0;
    while (q.seqLoop < targetLoop) {
        if (++wraps > kMaxWrapsPerUpdate) {
            q.seqLoop = targetLoop;
            if (c.loopType != LoopType::Yoyo) Rewind(s);
            break;
        }
        if (!PlayLoop(s, serial, q.seqLoop, d)) return false;
        ++q.seqLoop;
        if (c.loopType != LoopType::Yoyo) Rewind(s);
    }
    if (!PlayLoop(s, serial, targetLoop, pos)) return false;
    // A zero-length sequence that loops forever plays once per Update.
    if (loops < 0 && d <= kTimeEpsilon) Rewind(s);
    return done;
}

std::uint32_t TweenManager::Impl::SequenceForAdding(detail::TweenId id, const char* what) {
    std::uint32_t q = Find(id);
    if (q == kNone || C(q).kind != Kind::Sequence) {
        Log::Warning(std::string("[Tween] ") + what + ": not a live sequence");
        return kNone;
    }
    const Core& c = C(q);
    if (c.flags & (kDelayDone | kStarted) || W(q).delayElapsed > 0) {
        Log::Warning(std::string("[Tween] ") + what +
                     ": the sequence is already playing; nothing is added");
        return kNone;
    }
    if (W(q).parent != kNone) {
        Log::Warning(std::string("[Tween] ") + what +
                     ": the sequence is inside another sequence; nothing is added");
        return kNone;
    }
    return q;
}

double TweenManager::Impl::ChildLength(std::uint32_t ch) const {
    return C(ch).delay + PerLoop(ch) * std::max(1, C(ch).loops);
}

void TweenManager::Impl::Link(std::uint32_t q, std::uint32_t ch, double at) {
    Cold& seq = K(q);
    Cold& k = K(ch);
    W(ch).parent = q;
    k.seqStart = at;
    // Keep children in start order; an equal start goes after the ones added before.
    std::uint32_t after = seq.last;
    while (after != kNone && K(after).seqStart > at)
        after = K(after).prev;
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
    seq.seqDuration = std::max(seq.seqDuration, at + ChildLength(ch));
    seq.seqLastAdd = at;
}

void TweenManager::Impl::InsertChild(detail::TweenId sequence, double at, detail::TweenId child,
                                     const char* what) {
    std::uint32_t q = SequenceForAdding(sequence, what);
    if (q == kNone) return;
    std::uint32_t ch = Find(child);
    if (ch == kNone) {
        Log::Warning(std::string("[Tween] ") + what + ": the tween to add is not alive");
        return;
    }
    Core& k = C(ch);
    if (ch == q || W(ch).parent != kNone) {
        Log::Warning(std::string("[Tween] ") + what + ": the tween is already part of a sequence");
        return;
    }
    if (k.flags & (kDelayDone | kStarted | kComplete) || W(ch).delayElapsed > 0) {
        Log::Warning(std::string("[Tween] ") + what +
                     ": the tween has already started; it keeps playing on its own");
        return;
    }
    if (k.loops < 0) {
        Log::Warning(std::string("[Tween] ") + what +
                     ": infinite loops inside a sequence play once");
        k.loops = 1;
        Classify(k, W(ch));
    }
    for (std::size_t i = active.size(); i-- > 0;) {
        if (active[i] == ch) {
            active[i] = kNone;
            needsCompact = true;
            break;
        }
    }
    Link(q, ch, std::isfinite(at) ? std::max(0.0, at) : 0.0);
}

}  // namespace engine
