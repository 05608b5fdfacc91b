// Tween library: value, transform, shake and sequence tweens, delayed calls, and their manager.
//
// Quick tour (every function lives in engine::Tweens and acts on the current world):
//
//   // A transform preset: the tween's target is the transform itself.
//   Tweens::Scale(t, 1.2f, 0.25f).SetEase(Ease::InCubic).SetDelay(0.01f).OnComplete([] { ... });
//   // Any value behind a getter/setter pair: float, Vector2, Vector3 or Color.
//   Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 0.5f).SetId("Music");
//   Tweens::To([rt] { return rt->anchoredPosition(); },
//              [rt](Vector2 p) { rt->SetAnchoredPosition(p); }, Vector2{0, 200}, 0.3f)
//       .SetTarget(rt);
//   // One full clockwise turn per loop, forever.
//   Tweens::LocalRotate(t, {0, 0, -360}, 1.0f, RotateMode::Beyond360)
//       .SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
//   // Sequences.
//   TweenSequence s = Tweens::NewSequence();
//   s.Append(Tweens::LocalMoveY(t, 1, 0.2f)).Join(Tweens::Scale(t, 2, 0.2f))
//    .AppendInterval(0.5f).AppendCallback([] { ... });
//   // Real-time delayed call (runs while the game's timeScale is 0), and clean-up.
//   Tweens::DelayedCall(1.5f, [] { ... });
//   Tweens::KillByTarget(t);                       // no callbacks
//   Tweens::KillById("AudioSourceReal", true);     // jump to the end, OnComplete fires
//
// Timing model:
// - The world calls TweenManager::Update once per frame, after Update and the timed sequences
//   and before LateUpdate. A tween advances by the frame delta (scaled, or unscaled after
//   SetUpdate(true)) in each Update; a tween created during a frame starts counting in the next
//   Update call, so one created inside a component's Update gets that frame's delta, and one
//   created inside another tween's callback starts on the following frame.
// - The start delay runs first; time left over in the frame that ends the delay is carried
//   into the tween. Start values are read from the getter or transform when the delay ends, so
//   a tween always starts from the value the object has at that moment.
// - A tween completes in the Update where its elapsed time reaches its duration times its loop
//   count; time past the end is discarded. Loops < 0 repeat forever (such a tween only ends
//   through Kill or Complete; Complete ends it at the end of its current loop).
// - Restart loops jump back to the start value, Yoyo loops run back and forth (the ease runs
//   backwards on the way back), Incremental loops continue from where the previous loop ended.
//
// Callbacks:
// - OnStart fires once, when the delay ends; OnUpdate after every applied value; OnComplete
//   once per completion. A tween killed without completing fires nothing. A tween whose target
//   (or, for transform tweens, whose transform) has been destroyed or is being destroyed dies
//   quietly in its next Update: no callbacks, no more writes.
// - Callbacks may create, kill or complete any tween, including their own.
// - Callbacks and getter/setter functions are stored inline when their captures fit in
//   InlineFunction's buffer (48 bytes: e.g. a few pointers or Refs); larger captures cost one
//   heap allocation when the tween is created.
//
// Sequences:
// - A sequence is a timeline of child tweens and callbacks: Append puts an item at the current
//   end, Join at the start of the item added last, Insert at a given time, AppendInterval adds
//   empty time, AppendCallback/InsertCallback add a zero-length call. Children are set up fully
//   before they are added; once added they play on the sequence's clock (their own SetUpdate and
//   timing setters no longer apply) and cannot be paused or completed on their own. Nothing can
//   be added once the sequence has started playing.
// - Zero-length items run (and their callbacks fire) as soon as the playhead reaches their time,
//   in time order; a frame that skips over several items runs all of them in order.
// - Sequences loop with Restart or Yoyo (Incremental loops act as Restart); inside a looping
//   sequence, callbacks fire on every forward pass. Infinite loops on a child play once.
// - Complete on a sequence plays the rest of its timeline at once, so remaining children reach
//   their end values and remaining callbacks run, then the sequence's own OnComplete fires.
//
// Handles:
// - Tween and TweenSequence are small value handles (slot + serial). Copies refer to the same
//   tween. A handle reads as dead (IsActive() false, every call a no-op) once its tween has been
//   killed or has completed with auto-kill on, even after the slot is reused by a new tween.
//   Handles act on the current world's manager; a handle from another world reads as dead.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Object;
class Transform;
class TweenManager;

// Operations shared by Tween and TweenSequence handles. Setters return the handle for chaining.
template <class Self>
class TweenHandle {
  public:
    // Alive: not killed and not auto-killed after completing.
    bool IsActive() const;
    // Alive, not paused and not complete (a tween waiting out its delay is playing).
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played since the delay ended, loops included.
    float Elapsed() const;
    // Seconds of one loop, or of all loops (+infinity for infinite loops). Delay excluded.
    float Duration(bool includeLoops = false) const;
    float Delay() const;
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }

    // Seconds to wait before starting (only before the delay has run out).
    Self& SetDelay(float seconds);
    Self& SetEase(Ease ease);
    // A custom curve: f(0) should be 0 and f(1) should be 1.
    Self& SetEase(float (*curve)(float));
    // loops: the number of plays (0 and 1 both mean once), < 0 = forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true = advance by real (unscaled) time, running while the game's timeScale is 0.
    Self& SetUpdate(bool unscaled);
    // false keeps the tween alive after it completes, so it can be restarted.
    Self& SetAutoKill(bool autoKill);
    // The end value is an offset from the start value read when the tween starts.
    Self& SetRelative(bool relative = true);
    // A string id for KillById/CompleteById/CountById. An empty id clears it.
    Self& SetId(std::string_view id);
    // The object the tween belongs to: KillByTarget finds it, and the tween dies quietly once
    // the object is destroyed. Transform presets set their transform as target already.
    Self& SetTarget(const Object* target);
    Self& OnStart(TweenCallback callback);
    Self& OnUpdate(TweenCallback callback);
    Self& OnComplete(TweenCallback callback);

    // Stops the tween. complete = true first jumps to the end and fires OnComplete (once).
    void Kill(bool complete = false);
    // Jumps to the end value and fires OnComplete (then auto-kills if set).
    void Complete();
    void Pause();
    void Play();
    // Back to the start (the start value is applied, the delay runs again), playing.
    void Restart();

    detail::TweenId id() const { return id_; }
    bool operator==(const TweenHandle& o) const { return id_ == o.id_; }

  protected:
    TweenHandle() = default;
    explicit TweenHandle(detail::TweenId id) : id_(id) {}
    Self& self() { return static_cast<Self&>(*this); }
    detail::TweenId id_{};
};

class Tween : public TweenHandle<Tween> {
  public:
    Tween() = default;
    explicit Tween(detail::TweenId id) : TweenHandle(id) {}
};

class TweenSequence : public TweenHandle<TweenSequence> {
  public:
    TweenSequence() = default;
    explicit TweenSequence(detail::TweenId id) : TweenHandle(id) {}
    operator Tween() const { return Tween(id_); }  // NOLINT: a sequence is a tween

    // Adds `tween` at the end of the timeline.
    TweenSequence& Append(const Tween& tween);
    // Adds `tween` at the start time of the item added last.
    TweenSequence& Join(const Tween& tween);
    // Adds `tween` at `atSeconds` from the start of the timeline.
    TweenSequence& Insert(float atSeconds, const Tween& tween);
    // Adds empty time at the end.
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(TweenCallback callback);
    TweenSequence& InsertCallback(float atSeconds, TweenCallback callback);
};

// Owns and runs every tween of one world. Game code normally goes through engine::Tweens.
class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances every playing tween; called by the world once per frame.
    void Update(float deltaTime, float unscaledDeltaTime);
    // Kills every tween without callbacks.
    void KillAll();

    // Creation (see engine::Tweens for the typed front end).
    Tween CreateValue(int dims, detail::PackedGetter getter, detail::PackedSetter setter,
                      const float* end, float duration, bool alphaOnly = false);
    Tween CreateTransform(Transform* transform, detail::TransformProperty property,
                          const float* end, float duration, RotateMode mode = RotateMode::Shortest);
    Tween CreateShake(Transform* transform, float duration, Vector3 strength, int vibrato,
                      float randomnessDegrees, bool snapping, bool fadeOut);
    TweenSequence CreateSequence();
    Tween CreateDelayedCall(float seconds, TweenCallback callback, bool unscaled);

    // Bulk control; each returns the number of tweens affected. Tweens inside sequences are
    // found too: Kill kills them alone (the sequence goes on), Complete leaves them (complete
    // the sequence instead). complete = true jumps to the end and fires OnComplete first.
    int KillByTarget(const Object* target, bool complete = false);
    int CompleteByTarget(const Object* target);
    int KillById(std::string_view id, bool complete = false);
    int CompleteById(std::string_view id);
    // Tweens that are alive and not complete (paused and delayed ones included).
    int CountByTarget(const Object* target) const;
    int CountById(std::string_view id) const;
    int CountActive() const;

    // Seeds the random source of position shakes (each shake draws its own seed at creation).
    void SetRandomSeed(std::uint64_t seed);
    // The ease new tweens start with (OutQuad unless changed).
    void SetDefaultEase(Ease ease);
    Ease defaultEase() const;
    // Tween slots allocated so far (the pool grows in blocks and never shrinks).
    std::size_t poolCapacity() const;

    // Handle operations (used by TweenHandle; a dead id is ignored).
    bool IsActive(detail::TweenId id) const;
    bool IsPlaying(detail::TweenId id) const;
    bool IsComplete(detail::TweenId id) const;
    float Elapsed(detail::TweenId id) const;
    float Duration(detail::TweenId id, bool includeLoops) const;
    float Delay(detail::TweenId id) const;
    int CompletedLoops(detail::TweenId id) const;
    void SetDelay(detail::TweenId id, float seconds);
    void SetEase(detail::TweenId id, Ease ease);
    void SetEase(detail::TweenId id, float (*curve)(float));
    void SetLoops(detail::TweenId id, int loops, LoopType type);
    void SetUpdate(detail::TweenId id, bool unscaled);
    void SetAutoKill(detail::TweenId id, bool autoKill);
    void SetRelative(detail::TweenId id, bool relative);
    void SetId(detail::TweenId id, std::string_view key);
    void SetTarget(detail::TweenId id, const Object* target);
    void SetOnStart(detail::TweenId id, TweenCallback callback);
    void SetOnUpdate(detail::TweenId id, TweenCallback callback);
    void SetOnComplete(detail::TweenId id, TweenCallback callback);
    void Kill(detail::TweenId id, bool complete);
    void Complete(detail::TweenId id);
    void Pause(detail::TweenId id);
    void Play(detail::TweenId id);
    void Restart(detail::TweenId id);
    void Insert(detail::TweenId sequence, float atSeconds, detail::TweenId child);
    void Join(detail::TweenId sequence, detail::TweenId child);
    void Append(detail::TweenId sequence, detail::TweenId child);
    void AppendInterval(detail::TweenId sequence, float seconds);
    void InsertCallback(detail::TweenId sequence, float atSeconds, TweenCallback callback);
    void AppendCallback(detail::TweenId sequence, TweenCallback callback);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The tween front end for game code. Creation needs a world (throws std::logic_error without
// one); control functions do nothing without one.
class Tweens {
  public:
    // --- values behind a getter/setter pair: float, Vector2, Vector3 or Color ---
    template <class Getter, class Setter>
    requires TweenValue<detail::GetterResult<Getter>> &&
        std::is_invocable_v<Setter&, detail::GetterResult<Getter>>
    static Tween To(Getter getter, Setter setter, detail::GetterResult<Getter> end,
                    float durationSeconds) {
        using T = detail::GetterResult<Getter>;
        using Traits = detail::TweenValueTraits<T>;
        float packed[4] = {};
        Traits::Store(packed, end);
        return Manager().CreateValue(
            Traits::kDims, [g = std::move(getter)](float* out) mutable { Traits::Store(out, g()); },
            [s = std::move(setter)](const float* v) mutable { s(Traits::Load(v)); }, packed,
            durationSeconds);
    }
    // The alpha of a colour behind a getter/setter pair (red, green and blue are kept as they
    // are when the tween starts). For a plain opacity value (a group's alpha) use To.
    template <class Getter, class Setter>
    requires std::is_same_v<detail::GetterResult<Getter>, Color> &&
        std::is_invocable_v<Setter&, Color>
    static Tween Fade(Getter getter, Setter setter, float endAlpha, float durationSeconds) {
        using Traits = detail::TweenValueTraits<Color>;
        float packed[4] = {0, 0, 0, endAlpha};
        return Manager().CreateValue(
            4, [g = std::move(getter)](float* out) mutable { Traits::Store(out, g()); },
            [s = std::move(setter)](const float* v) mutable { s(Traits::Load(v)); }, packed,
            durationSeconds, true);
    }

    // --- transforms (the transform is the tween's target; a null transform gives a dead
    // handle and a warning) ---
    static Tween Move(Transform* t, Vector3 worldPosition, float durationSeconds);
    static Tween LocalMove(Transform* t, Vector3 localPosition, float durationSeconds);
    static Tween LocalMoveX(Transform* t, float x, float durationSeconds);
    static Tween LocalMoveY(Transform* t, float y, float durationSeconds);
    static Tween LocalMoveZ(Transform* t, float z, float durationSeconds);
    // World rotation to Euler angles (degrees).
    static Tween Rotate(Transform* t, Vector3 eulerDegrees, float durationSeconds,
                        RotateMode mode = RotateMode::Shortest);
    static Tween LocalRotate(Transform* t, Vector3 eulerDegrees, float durationSeconds,
                             RotateMode mode = RotateMode::Shortest);
    // Local scale: uniform or per axis.
    static Tween Scale(Transform* t, float scale, float durationSeconds);
    static Tween Scale(Transform* t, Vector3 scale, float durationSeconds);
    // Shakes the local position in the XY plane and ends exactly where it started.
    // strength: the largest offset (world units per axis); vibrato: direction changes per
    // second; randomness: how far (degrees, 0..180) each swing may turn from straight back;
    // snapping: whole-unit positions; fadeOut: swings shrink to nothing by the end.
    // The ease applies to the shake's progress and is Linear unless changed.
    static Tween ShakePosition(Transform* t, float durationSeconds, Vector3 strength,
                               int vibrato = 10, float randomnessDegrees = 90,
                               bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform* t, float durationSeconds, float strength,
                               int vibrato = 10, float randomnessDegrees = 90,
                               bool snapping = false, bool fadeOut = true);

    // --- sequences and delayed calls ---
    static TweenSequence NewSequence();
    // Calls `callback` after `seconds`, in real time unless `unscaled` is false.
    static Tween DelayedCall(float seconds, TweenCallback callback, bool unscaled = true);

    // --- control ---
    static int KillByTarget(const Object* target, bool complete = false);
    static int CompleteByTarget(const Object* target);
    static int KillById(std::string_view id, bool complete = false);
    static int CompleteById(std::string_view id);
    static int CountByTarget(const Object* target);
    static int CountById(std::string_view id);
    static void KillAll();

  private:
    static TweenManager& Manager();
};

// --- handle template definitions --------------------------------------------------------------

template <class Self>
bool TweenHandle<Self>::IsActive() const {
    auto* m = detail::CurrentTweens();
    return m && m->IsActive(id_);
}
template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
    auto* m = detail::CurrentTweens();
    return m && m->IsPlaying(id_);
}
template <class Self>
bool TweenHandle<Self>::IsComplete() const {
    auto* m = detail::CurrentTweens();
    return m && m->IsComplete(id_);
}
template <class Self>
float TweenHandle<Self>::Elapsed() const {
    auto* m = detail::CurrentTweens();
    return m ? m->Elapsed(id_) : 0.0f;
}
template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
    auto* m = detail::CurrentTweens();
    return m ? m->Duration(id_, includeLoops) : 0.0f;
}
template <class Self>
float TweenHandle<Self>::Delay() const {
    auto* m = detail::CurrentTweens();
    return m ? m->Delay(id_) : 0.0f;
}
template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
    auto* m = detail::CurrentTweens();
    return m ? m->CompletedLoops(id_) : 0;
}

#define PW_TWEEN_FORWARD(call)                      \
    if (auto* m = detail::CurrentTweens()) m->call; \
    return self()

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
    PW_TWEEN_FORWARD(SetDelay(id_, seconds));
}
template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease) {
    PW_TWEEN_FORWARD(SetEase(id_, ease));
}
template <class Self>
Self& TweenHandle<Self>::SetEase(float (*curve)(float)) {
    PW_TWEEN_FORWARD(SetEase(id_, curve));
}
template <class Self>
Self& TweenHandle<Self>::SetLoops(int loops, LoopType type) {
    PW_TWEEN_FORWARD(SetLoops(id_, loops, type));
}
template <class Self>
Self& TweenHandle<Self>::SetUpdate(bool unscaled) {
    PW_TWEEN_FORWARD(SetUpdate(id_, unscaled));
}
template <class Self>
Self& TweenHandle<Self>::SetAutoKill(bool autoKill) {
    PW_TWEEN_FORWARD(SetAutoKill(id_, autoKill));
}
template <class Self>
Self& TweenHandle<Self>::SetRelative(bool relative) {
    PW_TWEEN_FORWARD(SetRelative(id_, relative));
}
template <class Self>
Self& TweenHandle<Self>::SetId(std::string_view key) {
    PW_TWEEN_FORWARD(SetId(id_, key));
}
template <class Self>
Self& TweenHandle<Self>::SetTarget(const Object* target) {
    PW_TWEEN_FORWARD(SetTarget(id_, target));
}
template <class Self>
Self& TweenHandle<Self>::OnStart(TweenCallback callback) {
    PW_TWEEN_FORWARD(SetOnStart(id_, std::move(callback)));
}
template <class Self>
Self& TweenHandle<Self>::OnUpdate(TweenCallback callback) {
    PW_TWEEN_FORWARD(SetOnUpdate(id_, std::move(callback)));
}
template <class Self>
Self& TweenHandle<Self>::OnComplete(TweenCallback callback) {
    PW_TWEEN_FORWARD(SetOnComplete(id_, std::move(callback)));
}

#undef PW_TWEEN_FORWARD

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
    if (auto* m = detail::CurrentTweens()) m->Kill(id_, complete);
}
template <class Self>
void TweenHandle<Self>::Complete() {
    if (auto* m = detail::CurrentTweens()) m->Complete(id_);
}
template <class Self>
void TweenHandle<Self>::Pause() {
    if (auto* m = detail::CurrentTweens()) m->Pause(id_);
}
template <class Self>
void TweenHandle<Self>::Play() {
    if (auto* m = detail::CurrentTweens()) m->Play(id_);
}
template <class Self>
void TweenHandle<Self>::Restart() {
    if (auto* m = detail::CurrentTweens()) m->Restart(id_);
}

}  // namespace engine
