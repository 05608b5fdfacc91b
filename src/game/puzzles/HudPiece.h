// A piece of the heads-up display that the level uses as a piece of its puzzle: the "LEVEL n"
// title, the hint bulb, a word of the question. This component sits on a world object of the
// level (the stand-in) with a BoxCollider2D and, for a piece the player moves, a DragDrop. The
// stand-in is laid over the HUD element and sized to it; the element lets presses through to
// it while the level lives; whenever the stand-in moves, the element is drawn where it is.
// So a Button2D on the stand-in makes the element tappable as an answer, and a DragDrop makes
// it a piece the player carries into the picture.
//
// With `level` set (a drag level whose main piece is the stand-in), a release tests the drop:
// on the target the piece stays where it landed; anywhere else it goes back to the HUD. A tap
// that does not move the finger still works the element's own button when `forwardTap` is on,
// so the hint bulb keeps selling hints on the level that uses it as a lamp. Leaving the level
// puts the element back as it was.
//
// In a template:
//   {"name": "Bulb", "components": [{"type": "BoxCollider2D"},
//     {"type": "DragDrop", "autoBack": false},
//     {"type": "HudPiece", "hudObject": "UI/Ingame/Top/Hint", "carry": "Icon",
//      "level": "Level_40"}]}
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/serialize/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzles/LevelDrag.h"

class HudPiece : public engine::Behaviour {
  public:
    std::string hudObject;  // "/"-joined path from a root object, e.g. "UI/Ingame/Top/Title"
    // The child of the element that travels (the bulb icon of the hint button); "" moves the
    // whole element.
    std::string carry;
    engine::Ref<LevelDrag> level;
    bool forwardTap = true;
    float margin = 0.1f;  // world units added round the element for a finger

    // Screen pixels a finger may move and still count as a tap.
    static constexpr float kTapSlopPixels = 24.0f;
    // Seconds a piece dropped off the target takes to fly home.
    static constexpr float kHomeSeconds = 0.25f;

    static void Fields(engine::FieldList<HudPiece>& f);

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnMouseDown() override;
    void OnMouseUp() override;

    // The HUD element this piece stands in for, or null while it cannot be found.
    engine::GameObject* element() const { return element_ ? element_->gameObject() : nullptr; }
    // The element's home centre as a world point (valid once bound).
    engine::Vector3 homeWorld() const { return homeWorld_; }

  private:
    bool Bind();
    // Measures the element at its own place: its screen centre and world size.
    bool MeasureHome(engine::Vector2& screenCentre, engine::Vector2& worldSize);

    engine::Ref<engine::RectTransform> element_;
    engine::Ref<engine::RectTransform> moved_;  // the element or its carried child
    engine::Ref<engine::Graphic> graphic_;
    bool graphicWasTarget_ = false;
    engine::Vector2 homeAnchored_{};
    engine::Vector3 homeWorld_{};
    engine::Vector2 pressScreen_{};
    bool bound_ = false;
    bool placed_ = false;  // dropped on the target: it stays there
    bool pressed_ = false;
    engine::Tween flyHome_;
};
