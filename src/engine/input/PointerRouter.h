// Routes the pointer to world colliders each frame: OnMouseDown, OnMouseDrag and OnMouseUp.
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class World;

// At the input step of every frame the router applies the queued pointer events to Input,
// runs the UI step, then:
//  - on a press, finds the topmost collider under the pointer (Physics2D point query through
//    the main camera, default raycast layers) and calls OnMouseDown on the enabled behaviours
//    of that collider's object; a press the UI hit test claims, or one over empty space,
//    calls nothing;
//  - on every later frame while the pointer stays held, calls OnMouseDrag on that object;
//  - on release, wherever the pointer is, calls OnMouseUp on that object.
// An object destroyed or deactivated during the press simply stops receiving the calls.
class PointerRouter {
  public:
    // Installs the input step on `world` (replacing any previous input hook).
    static void Install(World& world);

    // Tells whether a press at a screen position (pixels, bottom-left origin) lands on UI;
    // such a press never reaches world colliders.
    static void SetUiHitTest(std::function<bool(Vector2 pixels)> hitTest);
    // Runs every input step after Input has been updated and before world colliders are
    // routed (the UI's own pointer handling goes here).
    static void SetUiStep(std::function<void()> step);

    // The object that received the current press, null when none.
    static GameObject* pressedObject();

    // The input step itself (Install calls it from the world's hook).
    static void Step();

    static void Reset();
};

}  // namespace engine
