// Finding and pressing the topmost back button.
#include "engine/ui/BackButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace engine {

PW_REGISTER_COMPONENT(BackButton);

Button* BackButton::Target() {
    Button* top = nullptr;
    // Canvases come back to front; inside one, children are drawn after their parents and
    // later siblings after earlier ones, so the last eligible button found is the one on top.
    for (Canvas* canvas : Canvas::RootCanvases()) {
        for (BackButton* b : canvas->gameObject()->GetComponentsInChildren<BackButton>()) {
            if (!b->isActiveAndEnabled()) continue;
            Button* button = b->GetComponent<Button>();
            if (button && button->IsInteractable()) top = button;
        }
    }
    return top;
}

bool BackButton::PressTarget() {
    Button* b = Target();
    if (!b) return false;
    b->Press();
    return true;
}

}  // namespace engine
