// The patience trick: a clock that any touch starts over.
#include "game/puzzles/StillnessWait.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

PW_REGISTER_COMPONENT(StillnessWait);

void StillnessWait::Fields(engine::FieldList<StillnessWait>& f) {
    f.Add("level", &StillnessWait::level)
        .Add("seconds", &StillnessWait::seconds)
        .Add("show", &StillnessWait::show)
        .Add("hide", &StillnessWait::hide)
        .Add("action", &StillnessWait::action)
        .Add("disturbed", &StillnessWait::disturbed);
}

void StillnessWait::Awake() {
    watch_ = gesture_rules::Stopwatch(seconds);
}

void StillnessWait::Update() {
    if (done()) return;
    if (level && !level->canPlay()) return;  // a popup pauses the wait
    const bool touched = engine::Input::touchCount() > 0;
    if (touched) {
        // Only the press itself is news; a finger kept down just keeps the clock at zero.
        if (engine::Input::GetMouseButtonDown(0)) disturbed.Invoke();
        watch_.Step(0, false);
        return;
    }
    if (!watch_.Step(engine::Time::deltaTime(), true)) return;
    for (auto& g : hide)
        if (g) g->SetActive(false);
    for (auto& g : show)
        if (g) g->SetActive(true);
    action.Invoke();
}
