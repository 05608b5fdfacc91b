// Transform toolbox: tween presets, position/scale/rotation accessors, child and layer helpers.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

class TransformExtend {
  public:
    // --- tween presets (uniform local scale; local positions and rotations unless stated) ---

    // Without reverse: scale to scaleTo over timeAnimation seconds, InCubic, at once (delayTime
    // only applies to the reverse mode). With reverse: kill the transform's tweens, scale to
    // scaleTo over 35 % of the time after delayTime (InCubic), then back to scaleFrom over the
    // other 65 % (OutCubic). Both start from the current scale.
    static void DoScale(engine::Transform* transform, float scaleFrom, float scaleTo,
                        float timeAnimation, float delayTime = 0, bool autoRevese = false);
    // Kills the transform's tweens, then moves local z to `to` after delayTime: over the whole
    // time (OutCubic), or with reverse over 70 % (InCubic) and back to `from` over 30 %
    // (OutCubic). onDone runs at the very end.
    static void DoMoveZ(engine::Transform* transform, float from, float to, float timeAnimation,
                        float delayTime = 0, bool autoRevese = false,
                        engine::TweenCallback onDone = nullptr);
    // Kills the transform's tweens, then turns the world rotation to (0, 0, to) degrees the
    // short way over 70 % of timeAnimation (InOutCubic) after delayTime; then onDone.
    static void DoRotateZ(engine::Transform* transform, float to, float timeAnimation,
                          float delayTime = 0, engine::TweenCallback onDone = nullptr);
    // Shakes the position (strength in world units, vibrato 10, randomness 90 degrees, fading
    // out) after timeDelay; then onDone. Running tweens keep running.
    static void DoShakeScreen(engine::Transform* transform, float timeAnimation, float strength,
                              float timeDelay = 0, engine::TweenCallback onDone = nullptr);
    // Kills the transform's tweens and spins it one full clockwise turn (local z to -360) per
    // loop, Linear, each turn continuing from the last (loop -1 = forever); then
    // onAnimationDone. resetLocal first zeroes local y and the local z rotation.
    static void DoRotate(engine::Transform* transform, float timeAnimation, int loop,
                         engine::TweenCallback onAnimationDone = nullptr, bool resetLocal = false);
    // Kills the transform's tweens and moves local y to detalY and back (yoyo), `loop` times,
    // with the tween library's default ease; then onAnimationDone. resetLocal as for DoRotate.
    static void DoJump(engine::Transform* transform, float timeAnimation, int loop, float detalY,
                       engine::TweenCallback onAnimationDone = nullptr, bool resetLocal = false);

    // --- children and layers ---

    // Hands each child's object back to the object pool, last child first; returns transform.
    static engine::Transform* ClearChild(engine::Transform* transform);
    // The same through the pool's component overload; returns transform.
    static engine::Transform* RecycleChild(engine::Transform* transform);
    // The direct children, in order.
    static std::vector<engine::Transform*> GetChilds(engine::Transform* transform);
    // Sets the layer of the object and of all its descendants.
    static void SetLayer(engine::Transform* trans, int layer);

    // --- position (world units) ---

    static float GetPosX(engine::Transform* t) { return t->position().x; }
    static float GetPosY(engine::Transform* t) { return t->position().y; }
    static float GetPosZ(engine::Transform* t) { return t->position().z; }
    static float GetLocalPosX(engine::Transform* t) { return t->localPosition().x; }
    static float GetLocalPosY(engine::Transform* t) { return t->localPosition().y; }
    static float GetLocalPosZ(engine::Transform* t) { return t->localPosition().z; }
    static void SetPosition(engine::Transform* t, engine::Vector3 pos) { t->SetPosition(pos); }
    static void SetPosition(engine::Transform* t, float x, float y, float z) {
        t->SetPosition({x, y, z});
    }
    static void SetLocalPosition(engine::Transform* t, engine::Vector3 pos) {
        t->SetLocalPosition(pos);
    }
    static void SetLocalPosition(engine::Transform* t, float x, float y, float z) {
        t->SetLocalPosition({x, y, z});
    }
    static void SetX(engine::Transform* t, float x);
    static void SetY(engine::Transform* t, float y);
    static void SetZ(engine::Transform* t, float z);
    static void SetLocalX(engine::Transform* t, float x);
    static void SetLocalY(engine::Transform* t, float y);
    static void SetLocalZ(engine::Transform* t, float z);
    static void AddLocalX(engine::Transform* t, float dx);
    static void AddLocalY(engine::Transform* t, float dy);
    static void AddLocalZ(engine::Transform* t, float dz);

    // --- local scale ---

    static float GetScaleX(engine::Transform* t) { return t->localScale().x; }
    static float GetScaleY(engine::Transform* t) { return t->localScale().y; }
    static float GetScaleZ(engine::Transform* t) { return t->localScale().z; }
    static void SetScale(engine::Transform* t, float scale) {
        t->SetLocalScale({scale, scale, scale});
    }
    static void SetScale(engine::Transform* t, engine::Vector3 scale) { t->SetLocalScale(scale); }
    static void SetScale(engine::Transform* t, float x, float y, float z) {
        t->SetLocalScale({x, y, z});
    }
    static void SetScaleX(engine::Transform* t, float x);
    static void SetScaleY(engine::Transform* t, float y);
    static void SetScaleZ(engine::Transform* t, float z);

    // --- rotation (Euler degrees) ---

    static engine::Vector3 GetRotation(engine::Transform* t) { return t->eulerAngles(); }
    static void SetRotation(engine::Transform* t, engine::Vector3 rot) { t->SetEulerAngles(rot); }
    // Local Euler angles with z in (-180, 180]: 270 reads as -90, 180 stays 180.
    static engine::Vector3 GetLocalRotation(engine::Transform* t);
    static void SetLocalRotation(engine::Transform* t, engine::Vector3 rot) {
        t->SetLocalEulerAngles(rot);
    }
    static float GetRotation2D(engine::Transform* t) { return t->eulerAngles().z; }
    static void SetRotation2D(engine::Transform* t, float angle);
    static float GetLocalRotation2D(engine::Transform* t) { return t->localEulerAngles().z; }
    static void SetLocalRotation2D(engine::Transform* t, float angle);
};
