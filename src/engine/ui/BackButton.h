// Marks the button the system's back action presses (Escape on the desktop, a phone's back
// button): the close button of a popup, the back arrow of a screen.
#pragma once

#include "engine/serialize/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Button;

// On the frame back arrives (Input::GetBackDown), the topmost active, interactable BackButton
// is pressed exactly as a tap would press it, so back runs the same calls and posts the same
// events as the button itself. Topmost is drawing order: later canvases over earlier ones,
// later objects in a canvas over earlier ones. With none, back does nothing.
class BackButton final : public UIBehaviour {
  public:
    static void Fields(FieldList<BackButton>&) {}

    // The button back would press now; null when there is none.
    static Button* Target();
    // Presses Target(); false when there was nothing to press.
    static bool PressTarget();
};

}  // namespace engine
