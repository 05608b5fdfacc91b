// A press on a 2D object (one with a collider) runs a scene-wired action: the calls set in the
// template, then the listeners code added.
//
// In a template:
//   {"type": "Button2D", "action": {"calls": [
//       {"target": "Level_1", "component": "Level", "method": "RightOption"}]}}
#pragma once

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneEvent.h"

class Button2D : public engine::Behaviour {
  public:
    engine::SceneEvent<> action;

    static void Fields(engine::FieldList<Button2D>& f) { f.Add("action", &Button2D::action); }

    // Reports wiring mistakes (a method scene data may not call, a missing target) once, when
    // the button is created, naming the button's object.
    void Awake() override;
    // A press over the object's collider runs the action; the release does nothing.
    void OnMouseDown() override;
};
