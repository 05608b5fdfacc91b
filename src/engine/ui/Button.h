// A push button: onClick runs when pressed and released inside while interactable.
#pragma once

#include <vector>

#include "engine/serialize/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Runs onClick when pressed and released inside while interactable.
class Button final : public Selectable {
  public:
    SceneEvent<> onClick;

    static void Fields(FieldList<Button>& f);
    // Clicks as if tapped (when active and interactable).
    void Press();
    void OnPointerClick(PointerEventData&) override;
};

}  // namespace engine
