// UICore's Show/Hide surface and the UIState holder.
#include "game/ui/UICore.h"

#include "engine/core/Log.h"

void UICore::Fields(engine::FieldList<UICore>& f) {
    f.Add("anim", &UICore::anim);
}

PW_REGISTER_COMPONENT(UICore);
PW_SCENE_ACTION(UICore, "Show", [](UICore& c) { c.Show(nullptr); });
PW_SCENE_ACTION(UICore, "Hide", [](UICore& c) { c.Hide(); });

void UICore::Awake() {
    anim = GetComponent<UIAnimation>();
}

void UICore::Show(UIAction onDone) {
    if (!anim) {
        engine::Log::Error("[UICore] " + gameObject()->name() + " has no UIAnimation to show");
        return;
    }
    anim->Show(nullptr, std::move(onDone), true);
}

void UICore::Hide() {
    if (!anim) {
        engine::Log::Error("[UICore] " + gameObject()->name() + " has no UIAnimation to hide");
        return;
    }
    anim->Hide(nullptr);
}

UIAnimation::UIAnimStatus UICore::state() const {
    return anim ? anim->status : UIAnimation::UIAnimStatus::IsHide;
}

void UIState::Fields(engine::FieldList<UIState>& f) {
    f.Add("logScroller", &UIState::logScroller);
}

PW_REGISTER_COMPONENT(UIState);
