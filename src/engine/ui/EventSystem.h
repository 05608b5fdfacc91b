// UI pointer routing: the topmost raycast-target graphic under the pointer receives the press,
// the drag and the release, passed up its parents to the first control that handles them.
//
// Each input step (see PointerRouter) the event system:
//  - on a press, finds the topmost graphic under the pointer over every canvas. The first
//    enabled handler at or above it that takes presses gets OnPointerDown, the first that takes
//    drags gets OnInitializePotentialDrag. A press that lands on any raycast target never reaches
//    world colliders, even when nothing above the graphic handles it;
//  - while the pointer is held, starts a drag once it has moved dragThresholdPixels from the
//    press point (OnBeginDrag, then OnDrag on every move). When the drag goes to another control
//    than the press (a scroll view under a button), the press ends at once without a click;
//  - on release, sends OnPointerUp, then OnPointerClick when the pointer is still over the
//    pressed control and no drag took the press over, then OnEndDrag. A cancelled touch never
//    clicks.
// The system's back action (Input::GetBackDown) presses the topmost BackButton first.
// Controls inside an inactive object receive nothing; whether a control reacts while its
// CanvasGroups are not interactable is the control's own check (Selectable does it).
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class Graphic;

// The pointer as a UI handler sees it: screen pixels, origin at the bottom left.
struct PointerEventData {
    Vector2 position;       // where the pointer is now
    Vector2 delta;          // moved since the previous frame
    Vector2 pressPosition;  // where the press began
    bool dragging = false;
    bool eligibleForClick = true;
};

// Implemented by components that react to the pointer. A component takes presses or drags
// through the two queries; a disabled or inactive component gets nothing.
class IPointerHandler {
  public:
    virtual ~IPointerHandler() = default;
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    // The pointer went down on this drag handler (a scroll view stops its inertia here).
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
};

class EventSystem {
  public:
    // Pixels the pointer must move from the press before a drag begins.
    static float dragThresholdPixels();
    static void SetDragThresholdPixels(float pixels);

    // Hooks the UI into PointerRouter (canvases do this when they are enabled).
    static void Install();
    // The input step's UI part (PointerRouter calls it every frame).
    static void Step();
    // Whether a press at this screen point lands on a raycast target.
    static bool HitTest(Vector2 screenPixels);

    // The component handling the current press / drag, null when none.
    static Component* pressedControl();
    static Component* dragControl();
    static bool dragging();
    // Whether the pointer is held and over `control` (for the pressed look of buttons).
    static bool IsPressedAndOver(const Component* control);
    // The graphic under the pointer when the current press began.
    static Graphic* pressRaycast();

    // The first enabled handler at or above `go` that takes presses (or drags).
    static Component* FindPressHandler(GameObject* go);
    static Component* FindDragHandler(GameObject* go);

    static void Reset();
};

}  // namespace engine
