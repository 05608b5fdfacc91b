// The tween front end: engine::Tweens and the TweenSequence builders, forwarding to the current
// world's manager.
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace detail {
TweenManager* CurrentTweens() {
    World* w = World::current();
    return w ? &w->tweens() : nullptr;
}
}  // namespace detail

// --- TweenSequence ------------------------------------------------------------------------

TweenSequence& TweenSequence::Append(const Tween& tween) {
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
    if (!m) throw std::logic_error("no world exists: create an engine::World before tweening");
    return *m;
}

namespace {
Tween TransformTween(TweenManager& m, Transform* t, detail::TransformProperty p, Vector3 v,
                     float duration, RotateMode mode = RotateMode::Shortest) {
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
