// A 2D object that must be held down, not just tapped: held for `holdSeconds` (game time) it
// runs `action` once; let go sooner it runs `releasedEarly` and the count starts over. While
// the finger is down the `pressed` objects show and the `idle` ones hide, so the player sees
// the button give.
//
// In a template:
//   {"type": "HoldButton", "holdSeconds": 2,
//    "action": {"calls": [{"target": "Level_42", "component": "Level", "method": "RightOption"}]},
//    "releasedEarly": {"calls": [...]}, "pressed": ["Level_42/Down"], "idle": ["Level_42/Up"]}
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneEvent.h"
#include "game/puzzles/GestureRules.h"

class HoldButton : public engine::Behaviour {
  public:
    float holdSeconds = 1.5f;
    engine::SceneEvent<> action;
    engine::SceneEvent<> releasedEarly;
    std::vector<engine::Ref<engine::GameObject>> pressed;  // shown while held
    std::vector<engine::Ref<engine::GameObject>> idle;     // hidden while held

    static void Fields(engine::FieldList<HoldButton>& f);

    void Awake() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    bool held() const { return held_; }
    bool done() const { return watch_.reached(); }

  private:
    void ShowHeld(bool down);
    gesture_rules::Stopwatch watch_{1.5f};
    bool held_ = false;
};
