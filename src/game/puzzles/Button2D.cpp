// Pressable 2D objects.
#include "game/puzzles/Button2D.h"

#include "engine/core/Log.h"

PW_REGISTER_COMPONENT(Button2D);

void Button2D::Awake() {
    for (const engine::PersistentCall& call : action.calls) {
        if (!engine::SceneActions::Has(call.component, call.method) &&
            !engine::SceneActions::Resolves(call))
            engine::Log::Error("[Button2D] " + gameObject()->path() + ": " + call.component + "." +
                               call.method + " is not a method scene data may call");
        else if (!call.target)
            engine::Log::Error("[Button2D] " + gameObject()->path() + ": " + call.component + "." +
                               call.method + " has no target");
    }
}

void Button2D::OnMouseDown() {
    action.Invoke();
}
