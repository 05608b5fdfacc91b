// Selectable tint transitions and Button clicks.
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace engine {

// --- Selectable -------------------------------------------------------------------------------

void ColorBlock::Fields(FieldList<ColorBlock>& f) {
    f.Add("normalColor", &ColorBlock::normalColor)
        .Add("pressedColor", &ColorBlock::pressedColor)
        .Add("disabledColor", &ColorBlock::disabledColor)
        .Add("colorMultiplier", &ColorBlock::colorMultiplier)
        .Add("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Fields(FieldList<Selectable>& f) {
    f.Add("interactable", &Selectable::interactable)
        .Add("transition", &Selectable::transition)
        .Add("targetGraphic", &Selectable::targetGraphic)
        .Add("colors", &Selectable::colors);
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() &&
           GroupsAllowInteraction(gameObject(), rectTransform());
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (EventSystem::IsPressedAndOver(this)) return State::Pressed;
    return State::Normal;
}

Color Selectable::TintFor(State s) const {
    Color c = colors.normalColor;
    if (s == State::Pressed) c = colors.pressedColor;
    if (s == State::Disabled) c = colors.disabledColor;
    return c * colors.colorMultiplier;
}

void Selectable::ApplyTint(bool instant) {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    const Color target = TintFor(currentState());
    if (instant || !hasTint_) {
        from_ = to_ = target;
        fadeElapsed_ = colors.fadeDuration;
        hasTint_ = true;
        g->SetTint(target);
        return;
    }
    if (!(target == to_)) {
        from_ = g->tint();
        to_ = target;
        fadeElapsed_ = 0;
    }
    fadeElapsed_ += Time::unscaledDeltaTime();
    const float t =
        colors.fadeDuration > 0 ? std::min(1.0f, fadeElapsed_ / colors.fadeDuration) : 1.0f;
    g->SetTint(Color::Lerp(from_, to_, t));
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    ApplyTint(true);
}

void Selectable::OnDisable() {
    hasTint_ = false;
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint)
        g->SetTint(TintFor(State::Normal));
}

void Selectable::Update() {
    ApplyTint(false);
}

// --- Button -----------------------------------------------------------------------------------

void Button::Fields(FieldList<Button>& f) {
    f.Inherit<Selectable>().Add("onClick", &Button::onClick);
}

PW_REGISTER_COMPONENT(Button);
PW_SCENE_ACTION(Button, "Press", [](Button& b) { b.Press(); });

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace engine
