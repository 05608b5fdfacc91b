// The base of pointer-driven controls: interactable flag, target graphic and colour tint.
#pragma once

#include <vector>

#include "engine/serialize/SceneEvent.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Tint colours of a control per state; the target graphic's colour is multiplied by them.
struct ColorBlock {
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds of real time between two tints

    static void Fields(FieldList<ColorBlock>& f);
};

// Base of the controls: interactable flag, target graphic and tint transitions.
class Selectable : public UIBehaviour, public IPointerHandler {
  public:
    enum class Transition { None = 0, ColorTint = 1 };
    enum class State { Normal = 0, Pressed = 1, Disabled = 2 };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // the graphic on the same object when not set
    ColorBlock colors;

    static void Fields(FieldList<Selectable>& f);

    // Interactable, active, and no CanvasGroup above says otherwise.
    bool IsInteractable() const;
    State currentState() const;
    void SetInteractable(bool value) { interactable = value; }

    bool HandlesPress() const override { return true; }
    void OnPointerDown(PointerEventData&) override {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool receivesFrameCallbacks() const override { return true; }

  protected:
    Color TintFor(State s) const;

  private:
    void ApplyTint(bool instant);
    Color from_, to_;
    float fadeElapsed_ = 0;
    bool hasTint_ = false;
};

}  // namespace engine

PW_ENUM_NAMES(engine::Selectable::Transition, {"None", 0}, {"ColorTint", 1});
