// Turning the picture with a finger: a drag on this object's collider turns `picture` about
// its own position by the angle the finger sweeps round it, like turning a dial or a card on
// the table. Let go, the picture settles at the nearest multiple of `snapDegrees`; settled at
// `goalDegrees` (whole turns aside) it stays there, the `show` objects appear, the `hide` ones
// go and `action` runs, once. The collider sits on an object that does not turn itself, so the
// place to grab stays where the player first saw it.
//
// In a template:
//   {"type": "PictureTurn", "picture": "Level_44/Card", "goalDegrees": 180, "snapDegrees": 90,
//    "action": {"calls": [{"target": "Level_44", "component": "Level", "method": "RightOption"}]}}
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneEvent.h"
#include "engine/tween/Tween.h"

class PictureTurn : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> picture;  // what turns; this object when unset
    float goalDegrees = 180.0f;
    float snapDegrees = 90.0f;
    std::vector<engine::Ref<engine::GameObject>> show;
    std::vector<engine::Ref<engine::GameObject>> hide;
    engine::SceneEvent<> action;

    // A finger closer than this to the centre of the turn (world units) gives no direction.
    static constexpr float kDeadRadius = 0.25f;
    // Seconds the picture takes to settle after a release.
    static constexpr float kSettleSeconds = 0.15f;

    static void Fields(engine::FieldList<PictureTurn>& f);

    void Awake() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    // The picture's turn in degrees, counter-clockwise, unwrapped over the gestures.
    float turnedDegrees() const { return turned_; }
    bool done() const { return done_; }

  private:
    engine::Transform* Picture() const;
    // The finger's direction round the picture's centre in degrees, or false too near it.
    bool FingerAngle(float& degrees) const;
    void Apply();

    float turned_ = 0;       // degrees
    float baseZ_ = 0;        // the picture's own starting angle
    float lastAngle_ = 0;    // finger direction at the previous frame
    bool tracking_ = false;  // a direction has been read during this press
    bool pressed_ = false;
    bool done_ = false;
    engine::Tween settle_;
};
