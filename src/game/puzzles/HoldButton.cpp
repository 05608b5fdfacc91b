// Press-and-hold objects: the hold count, the early release and the pressed look.
#include "game/puzzles/HoldButton.h"

#include "engine/core/World.h"

PW_REGISTER_COMPONENT(HoldButton);

void HoldButton::Fields(engine::FieldList<HoldButton>& f) {
    f.Add("holdSeconds", &HoldButton::holdSeconds)
        .Add("action", &HoldButton::action)
        .Add("releasedEarly", &HoldButton::releasedEarly)
        .Add("pressed", &HoldButton::pressed)
        .Add("idle", &HoldButton::idle);
}

void HoldButton::Awake() {
    watch_ = gesture_rules::Stopwatch(holdSeconds);
}

void HoldButton::ShowHeld(bool down) {
    for (auto& g : pressed)
        if (g) g->SetActive(down);
    for (auto& g : idle)
        if (g) g->SetActive(!down);
}

void HoldButton::OnMouseDown() {
    if (done()) return;
    held_ = true;
    watch_.Reset();
    ShowHeld(true);
}

void HoldButton::OnMouseDrag() {
    if (!held_) return;
    if (watch_.Step(engine::Time::deltaTime(), true)) {
        held_ = false;
        ShowHeld(false);
        action.Invoke();
    }
}

void HoldButton::OnMouseUp() {
    if (!held_) return;
    held_ = false;
    ShowHeld(false);
    watch_.Reset();
    releasedEarly.Invoke();
}
