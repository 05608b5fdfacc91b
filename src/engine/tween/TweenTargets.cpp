// What tweens write: values behind getters and setters, transform properties, shakes; reading
// the start values and applying a non-sequence tween at a point of its play.
#include "engine/tween/TweenPool.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace tweenpool;

void TweenManager::Impl::ReadTransform(const Warm& w, float* out) {
    Transform* t = w.transform;
    auto put = [out](Vector3 v) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    };
    using P = detail::TransformProperty;
    switch (w.prop) {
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

void TweenManager::Impl::WriteTransform(const Warm& w, const float* v) {
    Transform* t = w.transform;
    Vector3 v3{v[0], v[1], v[2]};
    using P = detail::TransformProperty;
    switch (w.prop) {
        case P::Position:
            t->SetPosition(v3);
            break;
        case P::LocalPosition:
            t->SetLocalPosition(v3);
            break;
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
bool TweenManager::Impl::Startup(std::uint32_t s, std::uint64_t serial) {
    Core& c = C(s);
    float* end = K(s).end;
    c.flags |= kStarted | kDelayDone;
    if (c.kind == Kind::Value) {
        float v[4] = {};
        K(s).getter(v);
        if (!Check(s, serial)) return false;
        for (int i = 0; i < c.dims; ++i)
            c.start[i] = v[i];
        if (c.flags & kAlphaOnly)
            for (int i = 0; i < 3; ++i)
                end[i] = (c.flags & kRelative) ? 0.0f : c.start[i];
    } else if (c.kind == Kind::Transform) {
        ReadTransform(W(s), c.start);
    } else if (c.kind == Kind::Shake) {
        Vector3 p = W(s).transform->localPosition();
        c.start[0] = p.x;
        c.start[1] = p.y;
        c.start[2] = p.z;
    }
    if (c.kind == Kind::Value || c.kind == Kind::Transform) {
        const Warm& w = W(s);
        bool angles =
            c.kind == Kind::Transform && (w.prop == detail::TransformProperty::Rotation ||
                                          w.prop == detail::TransformProperty::LocalRotation);
        for (int i = 0; i < c.dims; ++i) {
            if (c.flags & kRelative)
                c.change[i] = end[i];
            else if (angles && w.rotateMode == RotateMode::Shortest)
                c.change[i] = Mathf::DeltaAngle(c.start[i], end[i]);
            else
                c.change[i] = end[i] - c.start[i];
        }
    }
    return FireStart(s, serial);
}

// Offset of waypoint j of `legs`: each swing heads roughly back the way the previous one
// came, turned by up to the randomness; the first and last waypoints are the start.
Vector3 TweenManager::Impl::ShakeWaypoint(const Core& c, const Cold& k, int j, int legs) {
    if (j <= 0 || j >= legs) return {};
    float amplitude = (c.flags & kFadeOut) ? 1.0f - static_cast<float>(j) / legs : 1.0f;
    float angle = Unit(k.seed, 0) * 360.0f + 180.0f * static_cast<float>(j - 1) +
                  (Unit(k.seed, static_cast<std::uint64_t>(j)) * 2.0f - 1.0f) * k.randomness;
    float rad = angle * Mathf::Deg2Rad;
    return {std::cos(rad) * k.end[0] * amplitude, std::sin(rad) * k.end[1] * amplitude, 0};
}

void TweenManager::Impl::ApplyShake(const Core& c, const Warm& w, const Cold& k, float progress) {
    // Legs between waypoints: vibrato per second, at least out and back.
    int legs = std::max(2, static_cast<int>(std::lround(std::max(1, k.vibrato) * c.duration)));
    float pos = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(legs);
    int leg = std::clamp(static_cast<int>(std::floor(pos)), 0, legs - 1);
    float f = pos - static_cast<float>(leg);
    Vector3 a = ShakeWaypoint(c, k, leg, legs);
    Vector3 b = ShakeWaypoint(c, k, leg + 1, legs);
    // The offset is formed on its own so that the last waypoint (zero) lands exactly back
    // on the start position.
    Vector3 offset = progress >= 1.0f ? Vector3{} : a + (b - a) * f;
    if (c.flags & kSnapping) {
        offset.x = std::round(offset.x);
        offset.y = std::round(offset.y);
    }
    Vector3 start{c.start[0], c.start[1], c.start[2]};
    w.transform->SetLocalPosition(start + offset);
}

// Applies a non-sequence tween at `tl` seconds after its delay. Returns true at the end.
bool TweenManager::Impl::RenderLeaf(std::uint32_t s, double tl) {
    Core& c = C(s);
    int loops = EffectiveLoops(s);
    double loopIndex;
    double frac;
    bool done;
    if (c.duration <= 0) {
        done = loops >= 0;
        loopIndex = loops >= 0 ? loops - 1 : 0;
        frac = 1;
    } else if (loops >= 0 && tl >= static_cast<double>(c.duration) * loops - kTimeEpsilon) {
        done = true;
        loopIndex = loops - 1;
        frac = 1;
    } else if (loops == 1) {
        // The common case: one play, no loop arithmetic.
        loopIndex = 0;
        frac = std::clamp(static_cast<float>(tl) * c.invDuration, 0.0f, 1.0f);
        done = false;
    } else {
        double u = std::max(0.0, tl) / c.duration;
        loopIndex = std::floor(u);
        frac = std::clamp(u - loopIndex, 0.0, 1.0);
        done = false;
    }
    if (c.kind == Kind::Callback) return done;
    float t = static_cast<float>(frac);
    if (c.loopType == LoopType::Yoyo && std::fmod(loopIndex, 2.0) != 0) t = 1.0f - t;
    const Warm& w = W(s);
    float e = w.curve ? w.curve(t) : easing::Evaluate(c.ease, t);
    if (c.kind == Kind::Shake) {
        ApplyShake(c, w, K(s), e);
        return done;
    }
    float base = c.loopType == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0f;
    float v[4];
    for (int i = 0; i < c.dims; ++i)
        v[i] = c.start[i] + c.change[i] * (base + e);
    if (c.kind == Kind::Value)
        c.setter(v);
    else
        WriteTransform(w, v);
    return done;
}

// A tween that moves `transform` (its subject and its target): it ends with the transform.
Tween TweenManager::Impl::FinishOnTransform(std::uint32_t s, Transform* transform) {
    auto& c = C(s);
    auto& w = W(s);
    auto& k = K(s);
    w.transform = transform;
    k.subjectLife = transform->lifeline();
    k.targetLife = transform->lifeline();
    w.subject = k.subjectLife.get();
    w.target = k.targetLife.get();
    Classify(c, w);
    return Tween({s, c.serial});
}

}  // namespace engine
