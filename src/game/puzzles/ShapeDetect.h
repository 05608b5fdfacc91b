// Line drawing: while the finger is down a stroke grows by one point per frame and a pencil
// trails the finger; lifting the finger reports the stroke as an answer to the current level
// (OnCheckLevelPass with a CheckData), noting whether it passed over "Hint" or "Wall" objects;
// the game core has the level take it as a right or a wrong answer. Drawing pauses while the
// level list is open, after a level is finished and while the game reports no internet
// connection.
//
// It lives inside the drawing levels' templates, so that in other levels a stroke is never an
// answer. `linePrefab` is an (inactive) object of the same template carrying a LineRenderer.
#pragma once

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/LineRenderer.h"
#include "engine/serialize/Reflect.h"
#include "engine/world2d/Rect.h"
#include "game/foundation/EventDispatcher.h"

class ShapeDetect : public engine::Behaviour {
  public:
    // Where the pencil's tip sits relative to the finger (world units).
    static constexpr engine::Vector3 kPencilOffset{0.35f, 0.5f, 0.0f};

    engine::Ref<engine::GameObject> linePrefab;
    engine::Ref<engine::GameObject> pencil;
    engine::Ref<engine::GameObject> currentLine;
    engine::Vector3 virtualKeyPosition{};          // last finger position, screen pixels, z = 0
    std::vector<engine::Vector2> fingerPositions;  // this stroke's finger positions, pixels
    engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Rect drawArea;
    float DefaultZ = 9.0f;  // depth in front of the camera at which strokes are drawn
    bool isDrawing = false;
    bool canDraw = true;  // false while the level list is open
    bool isFinishGame = false;
    bool internetConnection = true;
    std::int32_t interpolationFramesCount = 45;  // the pencil's smoothing cycle, frames
    std::int32_t elapsedFrames = 0;
    bool touchHint = false;
    bool touchWall = false;
    // The current press began on the interface (HUD, popup): it is no stroke until released.
    bool pressOnInterface = false;

    static void Fields(engine::FieldList<ShapeDetect>& f);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void CreateLine();
    void UpdateLine();
    void CheckTouch();
    void DetectShape();

    void ShowListLevelHandle(const EventParam& payload);
    void HideListLevelHandle(const EventParam& payload);
    void FinishLevelHandle(const EventParam& payload);
    void InitLevelHandle(const EventParam& payload);
    void InternetHandle(const EventParam& payload);

  private:
    template <class F>
    void ForEachRegistration(F&& f);
    // The finger's world point at depth `depth` in front of the main camera.
    engine::Vector3 FingerWorld(float depth) const;
};
