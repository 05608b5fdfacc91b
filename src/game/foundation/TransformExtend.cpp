// Transform toolbox: the tween presets with their fixed splits and eases, and the helpers.
#include "game/foundation/TransformExtend.h"

#include <string>

#include "game/foundation/ObjectPool.h"
#include "engine/core/Log.h"

using engine::Ease;
using engine::Transform;
using engine::Tweens;
using engine::Vector3;

namespace {

// A missing transform is an error the caller should see. A null pointer has no object to
// name, so the line reads "[TransformExtend] DoScale:  NULL".
bool Missing(Transform* transform, const char* operation) {
    if (transform) return false;
    const std::string objectName;
    engine::Log::Error(std::string("[TransformExtend] ") + operation + ": " + objectName + " NULL");
    return true;
}

void ResetLocal(Transform* transform) {
    TransformExtend::SetLocalY(transform, 0);
    TransformExtend::SetLocalRotation2D(transform, 0);
}

}  // namespace

void TransformExtend::DoScale(Transform* transform, float scaleFrom, float scaleTo,
                              float timeAnimation, float delayTime, bool autoRevese) {
    if (Missing(transform, "DoScale")) return;
    if (!autoRevese) {
        Tweens::Scale(transform, scaleTo, timeAnimation).SetEase(Ease::InCubic);
        return;
    }
    Tweens::KillByTarget(transform);
    engine::Ref<Transform> ref = transform;
    Tweens::Scale(transform, scaleTo, timeAnimation * 0.35f)
        .SetEase(Ease::InCubic)
        .SetDelay(delayTime)
        .OnComplete([ref, scaleFrom, timeAnimation] {
            Tweens::Scale(ref.get(), scaleFrom, timeAnimation * 0.65f).SetEase(Ease::OutCubic);
        });
}

void TransformExtend::DoMoveZ(Transform* transform, float from, float to, float timeAnimation,
                              float delayTime, bool autoRevese, engine::TweenCallback onDone) {
    if (Missing(transform, "DoMoveZ")) return;
    Tweens::KillByTarget(transform);
    if (!autoRevese) {
        Tweens::LocalMoveZ(transform, to, timeAnimation)
            .SetEase(Ease::OutCubic)
            .SetDelay(delayTime)
            .OnComplete(std::move(onDone));
        return;
    }
    engine::Ref<Transform> ref = transform;
    Tweens::LocalMoveZ(transform, to, timeAnimation * 0.7f)
        .SetEase(Ease::InCubic)
        .SetDelay(delayTime)
        .OnComplete([ref, from, timeAnimation, done = std::move(onDone)]() mutable {
            Tweens::LocalMoveZ(ref.get(), from, timeAnimation * 0.3f)
                .SetEase(Ease::OutCubic)
                .OnComplete(std::move(done));
        });
}

void TransformExtend::DoRotateZ(Transform* transform, float to, float timeAnimation,
                                float delayTime, engine::TweenCallback onDone) {
    if (Missing(transform, "DoRotateZ")) return;
    Tweens::KillByTarget(transform);
    Tweens::Rotate(transform, {0, 0, to}, timeAnimation * 0.7f, engine::RotateMode::Shortest)
        .SetEase(Ease::InOutCubic)
        .SetDelay(delayTime)
        .OnComplete(std::move(onDone));
}

void TransformExtend::DoShakeScreen(Transform* transform, float timeAnimation, float strength,
                                    float timeDelay, engine::TweenCallback onDone) {
    Tweens::ShakePosition(transform, timeAnimation, strength, 10, 90, false, true)
        .SetDelay(timeDelay)
        .OnComplete(std::move(onDone));
}

void TransformExtend::DoRotate(Transform* transform, float timeAnimation, int loop,
                               engine::TweenCallback onAnimationDone, bool resetLocal) {
    if (!transform) return;
    Tweens::KillByTarget(transform);
    if (resetLocal) ResetLocal(transform);
    Tweens::LocalRotate(transform, {0, 0, -360}, timeAnimation, engine::RotateMode::Beyond360)
        .SetEase(Ease::Linear)
        .SetLoops(loop, engine::LoopType::Incremental)
        .OnComplete(std::move(onAnimationDone));
}

void TransformExtend::DoJump(Transform* transform, float timeAnimation, int loop, float detalY,
                             engine::TweenCallback onAnimationDone, bool resetLocal) {
    if (!transform) return;
    Tweens::KillByTarget(transform);
    if (resetLocal) ResetLocal(transform);
    Tweens::LocalMoveY(transform, detalY, timeAnimation)
        .SetLoops(loop, engine::LoopType::Yoyo)
        .OnComplete(std::move(onAnimationDone));
}

Transform* TransformExtend::ClearChild(Transform* transform) {
    if (!transform) return transform;
    for (int i = transform->childCount() - 1; i >= 0; --i) {
        if (i >= transform->childCount()) continue;  // an earlier recycle took more than one
        ObjectPool::instance()->Recycle(transform->GetChild(i)->gameObject());
    }
    return transform;
}

Transform* TransformExtend::RecycleChild(Transform* transform) {
    if (!transform) return transform;
    for (int i = transform->childCount() - 1; i >= 0; --i) {
        if (i >= transform->childCount()) continue;
        Recycle(static_cast<engine::Component*>(transform->GetChild(i)));
    }
    return transform;
}

std::vector<Transform*> TransformExtend::GetChilds(Transform* transform) {
    std::vector<Transform*> children;
    if (!transform) return children;
    children.reserve(static_cast<size_t>(transform->childCount()));
    for (int i = 0; i < transform->childCount(); ++i)
        children.push_back(transform->GetChild(i));
    return children;
}

void TransformExtend::SetLayer(Transform* trans, int layer) {
    if (!trans) return;
    trans->gameObject()->SetLayer(layer);
    for (int i = 0; i < trans->childCount(); ++i)
        SetLayer(trans->GetChild(i), layer);
}

void TransformExtend::SetX(Transform* t, float x) {
    Vector3 p = t->position();
    p.x = x;
    t->SetPosition(p);
}
void TransformExtend::SetY(Transform* t, float y) {
    Vector3 p = t->position();
    p.y = y;
    t->SetPosition(p);
}
void TransformExtend::SetZ(Transform* t, float z) {
    Vector3 p = t->position();
    p.z = z;
    t->SetPosition(p);
}
void TransformExtend::SetLocalX(Transform* t, float x) {
    Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}
void TransformExtend::SetLocalY(Transform* t, float y) {
    Vector3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
}
void TransformExtend::SetLocalZ(Transform* t, float z) {
    Vector3 p = t->localPosition();
    p.z = z;
    t->SetLocalPosition(p);
}
void TransformExtend::AddLocalX(Transform* t, float dx) {
    SetLocalX(t, t->localPosition().x + dx);
}
void TransformExtend::AddLocalY(Transform* t, float dy) {
    SetLocalY(t, t->localPosition().y + dy);
}
void TransformExtend::AddLocalZ(Transform* t, float dz) {
    SetLocalZ(t, t->localPosition().z + dz);
}

void TransformExtend::SetScaleX(Transform* t, float x) {
    Vector3 s = t->localScale();
    s.x = x;
    t->SetLocalScale(s);
}
void TransformExtend::SetScaleY(Transform* t, float y) {
    Vector3 s = t->localScale();
    s.y = y;
    t->SetLocalScale(s);
}
void TransformExtend::SetScaleZ(Transform* t, float z) {
    Vector3 s = t->localScale();
    s.z = z;
    t->SetLocalScale(s);
}

Vector3 TransformExtend::GetLocalRotation(Transform* t) {
    Vector3 e = t->localEulerAngles();
    // Stored angles may be any number of degrees; read them as the engine reports them,
    // in [0, 360), then fold the upper half down.
    e.z = engine::Mathf::Repeat360(e.z);
    if (e.z > 180.0f) e.z -= 360.0f;
    return e;
}

void TransformExtend::SetRotation2D(Transform* t, float angle) {
    Vector3 e = t->eulerAngles();
    e.z = angle;
    t->SetEulerAngles(e);
}

void TransformExtend::SetLocalRotation2D(Transform* t, float angle) {
    Vector3 e = t->localEulerAngles();
    e.z = angle;
    t->SetLocalEulerAngles(e);
}
