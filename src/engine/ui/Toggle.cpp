// Toggle states and the ToggleGroup rule of one toggle on.
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

// --- Toggle -----------------------------------------------------------------------------------

void Toggle::Fields(FieldList<Toggle>& f) {
    f.Inherit<Selectable>()
        .Add("isOn", &Toggle::isOn_)
        .Add("graphic", &Toggle::graphic)
        .Add("group", &Toggle::group)
        .Add("onValueChanged", &Toggle::onValueChanged)
        .Add("offColor", &Toggle::offColor)
        .Add("stateText", &Toggle::stateText)
        .Add("onText", &Toggle::onText)
        .Add("offText", &Toggle::offText);
}

PW_REGISTER_COMPONENT(Toggle);
PW_SCENE_ACTION(Toggle, "SetIsOn", [](Toggle& t, bool on) { t.SetIsOn(on); });

Toggle::~Toggle() {
    if (registeredIn_) registeredIn_->Unregister(this);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) {
        Color c = g->tint();
        c.a = isOn_ ? 1.0f : 0.0f;
        g->SetTint(c);
    }
    if (Graphic* bg = targetGraphic.get(); bg && bg != graphic.get()) {
        if (!haveOnColor_) {
            onColor_ = bg->color;  // the scene's colour is the "on" look
            haveOnColor_ = true;
        }
        bg->color = isOn_ ? onColor_ : offColor;
    }
    if (Text* label = stateText.get()) {
        if (!haveLabelColor_) {
            labelOnColor_ = label->color;
            haveLabelColor_ = true;
        }
        label->SetText(isOn_ ? onText : offText);
        label->color = isOn_ ? labelOnColor_ : offColor;
    }
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = registeredIn_;
    // The last toggle on in a group that must keep one stays on.
    if (!on && g && g->isActiveAndEnabled() && !g->allowSwitchOff) {
        bool otherOn = false;
        for (Toggle* t : g->toggles())
            if (t != this && t->isOn_) otherOn = true;
        if (!otherOn) return;
    }
    isOn_ = on;
    UpdateGraphic();
    if (on && g && g->isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (registeredIn_) registeredIn_->Unregister(this);
    group = g;
    if (g && isActiveAndEnabled()) g->Register(this);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::Awake() {
    Selectable::Awake();
    UpdateGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.get()) g->Register(this);
    UpdateGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (registeredIn_) registeredIn_->Unregister(this);
}

// --- ToggleGroup ------------------------------------------------------------------------------

void ToggleGroup::Fields(FieldList<ToggleGroup>& f) {
    f.Add("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

PW_REGISTER_COMPONENT(ToggleGroup);

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : toggles_)
        t->registeredIn_ = nullptr;
}

void ToggleGroup::Register(Toggle* t) {
    if (t->registeredIn_ == this) return;
    if (t->registeredIn_) t->registeredIn_->Unregister(t);
    toggles_.push_back(t);
    t->registeredIn_ = this;
    // A second toggle arriving on turns the others off.
    if (t->isOn_) NotifyToggleOn(t, true);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase(toggles_, t);
    if (t->registeredIn_ == this) t->registeredIn_ = nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Copy: listeners may change the group.
    const std::vector<Toggle*> list = toggles_;
    for (Toggle* t : list) {
        if (t == on || !t->isOn_) continue;
        t->isOn_ = false;
        t->UpdateGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return FirstActiveToggle() != nullptr;
}

Toggle* ToggleGroup::FirstActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn_) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool saved = allowSwitchOff;
    allowSwitchOff = true;
    const std::vector<Toggle*> list = toggles_;
    for (Toggle* t : list)
        t->Set(false, notify);
    allowSwitchOff = saved;
}

void ToggleGroup::Start() {
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
}

}  // namespace engine
