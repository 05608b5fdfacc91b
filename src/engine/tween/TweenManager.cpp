// Tween manager: creating tweens, bulk control by target and id, and the operations behind
// the Tween and TweenSequence handles.
#include "engine/tween/TweenPool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"

namespace engine {

using namespace tweenpool;

// --- TweenManager -------------------------------------------------------------------------

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}
TweenManager::~TweenManager() = default;

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    impl_->Update(std::max(0.0f, deltaTime), std::max(0.0f, unscaledDeltaTime));
}

void TweenManager::KillAll() {
    Impl& m = *impl_;
    for (std::uint32_t s : m.active)
        if (s != kNone && (m.C(s).flags & kAlive)) m.Die(s);
    m.needsCompact = true;
    if (m.busy == 0) m.Compact();
}

Tween TweenManager::CreateValue(int dims, detail::PackedGetter getter, detail::PackedSetter setter,
                                const float* end, float duration, bool alphaOnly) {
    if (!getter || !setter) {
        Log::Warning("[Tween] To: a value tween needs both a getter and a setter");
        return {};
    }
    Impl& m = *impl_;
    std::uint32_t s = m.AllocTop(Kind::Value, duration);
    auto& c = m.C(s);
    c.dims = static_cast<std::uint8_t>(std::clamp(dims, 1, 4));
    for (int i = 0; i < c.dims; ++i)
        m.K(s).end[i] = end[i];
    if (alphaOnly) c.flags |= kAlphaOnly;
    c.setter = std::move(setter);
    m.K(s).getter = std::move(getter);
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
    c.dims = single ? 1 : 3;
    m.W(s).prop = property;
    m.W(s).rotateMode = mode;
    auto& k = m.K(s);
    for (int i = 0; i < c.dims; ++i)
        k.end[i] = end[i];
    return m.FinishOnTransform(s, transform);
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
    m.W(s).prop = detail::TransformProperty::LocalPosition;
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
    m.rng = SplitMix(m.rng);
    k.seed = m.rng;
    return m.FinishOnTransform(s, transform);
}

TweenSequence TweenManager::CreateSequence() {
    Impl& m = *impl_;
    std::uint32_t s = m.AllocTop(Kind::Sequence, 0);
    return TweenSequence({s, m.C(s).serial});
}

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
    return m.KillMatching([&m, life](std::uint32_t s) { return m.W(s).target == life; }, complete);
}

int TweenManager::CompleteByTarget(const Object* target) {
    if (!target) return 0;
    const detail::Lifeline* life = target->lifeline().get();
    Impl& m = *impl_;
    return m.CompleteMatching([&m, life](std::uint32_t s) { return m.W(s).target == life; });
}

int TweenManager::KillById(std::string_view id, bool complete) {
    Impl& m = *impl_;
    std::uint32_t key = m.Lookup(id);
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
    return m.CountMatching([&m, life](std::uint32_t s) { return m.W(s).target == life; });
}

int TweenManager::CountById(std::string_view id) const {
    const Impl& m = *impl_;
    std::uint32_t key = m.Lookup(id);
    if (key == 0) return 0;
    return m.CountMatching([&m, key](std::uint32_t s) { return m.K(s).idKey == key; });
}

int TweenManager::CountActive() const {
    return impl_->CountMatching([](std::uint32_t) { return true; });
}

void TweenManager::SetRandomSeed(std::uint64_t seed) {
    impl_->rng = seed;
}
void TweenManager::SetDefaultEase(Ease ease) {
    impl_->defaultEase = ease;
}
Ease TweenManager::defaultEase() const {
    return impl_->defaultEase;
}
std::size_t TweenManager::poolCapacity() const {
    return impl_->capacity();
}

// --- handle operations --------------------------------------------------------------------

bool TweenManager::IsActive(detail::TweenId id) const {
    return impl_->Find(id) != kNone;
}

bool TweenManager::IsPlaying(detail::TweenId id) const {
    const Impl& m = *impl_;
    for (std::uint32_t s = m.Find(id); s != kNone; s = m.W(s).parent) {
        const auto& c = m.C(s);
        if ((c.flags & (kAlive | kPaused | kComplete)) != kAlive) return false;
        if (m.W(s).parent == kNone) return true;
    }
    return false;
}

bool TweenManager::IsComplete(detail::TweenId id) const {
    std::uint32_t s = impl_->Find(id);
    return s != kNone && (impl_->C(s).flags & kComplete);
}

float TweenManager::Elapsed(detail::TweenId id) const {
    std::uint32_t s = impl_->Find(id);
    return s == kNone ? 0.0f : static_cast<float>(impl_->C(s).elapsed);
}

float TweenManager::Duration(detail::TweenId id, bool includeLoops) const {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return 0.0f;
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
    auto done = static_cast<long long>(std::floor(c.elapsed / per + kTimeEpsilon));
    if (loops >= 0) done = std::min<long long>(done, loops);
    return static_cast<int>(std::min<long long>(done, std::numeric_limits<int>::max()));
}

void TweenManager::SetDelay(detail::TweenId id, float seconds) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    auto& c = impl_->C(s);
    if (impl_->W(s).parent != kNone) {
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
    impl_->W(s).curve = nullptr;
    Impl::Classify(impl_->C(s), impl_->W(s));
}

void TweenManager::SetEase(detail::TweenId id, float (*curve)(float)) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    impl_->W(s).curve = curve;
    Impl::Classify(impl_->C(s), impl_->W(s));
}

void TweenManager::SetLoops(detail::TweenId id, int loops, LoopType type) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    auto& c = impl_->C(s);
    if (impl_->W(s).parent != kNone) {
        Log::Warning("[Tween] SetLoops: the tween is already inside a sequence; set it up first");
        return;
    }
    c.loops = loops == 0 ? 1 : loops;
    c.loopType = type;
    Impl::Classify(c, impl_->W(s));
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
    c.flags = autoKill ? (c.flags | kAutoKill) : (c.flags & ~kAutoKill);
}

void TweenManager::SetRelative(detail::TweenId id, bool relative) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    auto& c = impl_->C(s);
    if (c.flags & kStarted) {
        Log::Warning("[Tween] SetRelative: the tween has already started");
        return;
    }
    c.flags = relative ? (c.flags | kRelative) : (c.flags & ~kRelative);
}

void TweenManager::SetId(detail::TweenId id, std::string_view key) {
    std::uint32_t s = impl_->Find(id);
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
    impl_->W(s).target = k.targetLife.get();
    Impl::Classify(impl_->C(s), impl_->W(s));
}

void TweenManager::SetOnStart(detail::TweenId id, TweenCallback callback) {
    std::uint32_t s = impl_->Find(id);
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
    Impl::Busy guard(*impl_);
    impl_->KillOne(s, complete && !(impl_->C(s).flags & kComplete));
}

void TweenManager::Complete(detail::TweenId id) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    if (impl_->W(s).parent != kNone) {
        Log::Warning("[Tween] Complete: a tween inside a sequence completes with its sequence");
        return;
    }
    Impl::Busy guard(*impl_);
    const std::uint64_t serial = impl_->C(s).serial;
    impl_->Guarded(s, [&] { impl_->CompleteNow(s, serial); });
}

void TweenManager::Pause(detail::TweenId id) {
    std::uint32_t s = impl_->Find(id);
    if (s == kNone) return;
    if (impl_->W(s).parent != kNone) {
        Log::Warning("[Tween] Pause: a tween inside a sequence pauses with its sequence");
        return;
    }
    impl_->C(s).flags |= kPaused;
}

void TweenManager::Play(detail::TweenId id) {
    std::uint32_t s = impl_->Find(id);
    if (s != kNone && impl_->W(s).parent == kNone) impl_->C(s).flags &= ~kPaused;
}

void TweenManager::Restart(detail::TweenId id) {
    Impl& m = *impl_;
    std::uint32_t s = m.Find(id);
    if (s == kNone) return;
    if (m.W(s).parent != kNone) {
        Log::Warning("[Tween] Restart: a tween inside a sequence restarts with its sequence");
        return;
    }
    Impl::Busy guard(m);
    m.Guarded(s, [&] {
        auto& c = m.C(s);
        if ((c.flags & kStarted) && Impl::TargetsAlive(m.W(s))) {
            if (c.kind == Kind::Sequence)
                m.Rewind(s);
            else
                m.RenderLeaf(s, 0);
        }
        c.elapsed = 0;
        m.W(s).delayElapsed = 0;
        m.K(s).loopCap = 0;
        m.K(s).seqLoop = 0;
        m.K(s).seqLastPos = 0;
        c.flags &= ~(kDelayDone | kComplete | kPaused);
    });
}

void TweenManager::Insert(detail::TweenId sequence, float atSeconds, detail::TweenId child) {
    impl_->InsertChild(sequence, atSeconds, child, "Insert");
}

void TweenManager::Join(detail::TweenId sequence, detail::TweenId child) {
    std::uint32_t q = impl_->Find(sequence);
    double at = q == kNone ? 0.0 : impl_->K(q).seqLastAdd;
    impl_->InsertChild(sequence, at, child, "Join");
}

void TweenManager::Append(detail::TweenId sequence, detail::TweenId child) {
    std::uint32_t q = impl_->Find(sequence);
    double at = q == kNone ? 0.0 : impl_->K(q).seqDuration;
    impl_->InsertChild(sequence, at, child, "Append");
}

void TweenManager::AppendInterval(detail::TweenId sequence, float seconds) {
    Impl& m = *impl_;
    std::uint32_t q = m.SequenceForAdding(sequence, "AppendInterval");
    if (q == kNone) return;
    auto& k = m.K(q);
    k.seqLastAdd = k.seqDuration;
    k.seqDuration += SafeSeconds(seconds);
}

void TweenManager::InsertCallback(detail::TweenId sequence, float atSeconds,
                                  TweenCallback callback) {
    Impl& m = *impl_;
    std::uint32_t q = m.SequenceForAdding(sequence, "InsertCallback");
    if (q == kNone) return;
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
    m.Link(q, s, m.K(q).seqDuration);
}

}  // namespace engine
