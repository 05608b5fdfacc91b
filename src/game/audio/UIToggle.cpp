// The persistent on/off switch: restore, store, click and show.
#include "game/audio/UIToggle.h"

#include "game/audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"

namespace {
engine::Ref<UIToggle>& Slot() {
    static engine::Ref<UIToggle> instance;
    return instance;
}
}  // namespace

void UIToggle::Fields(engine::FieldList<UIToggle>& f) {
    f.Add("toggle", &UIToggle::toggle)
        .Add("autoSaveLoad", &UIToggle::autoSaveLoad)
        .Add("toggleOn", &UIToggle::toggleOn)
        .Add("toggleOff", &UIToggle::toggleOff);
}

void UIToggle::ResetStatics() {
    Slot().reset();
}

UIToggle* UIToggle::instance() {
    return Slot().get();
}

bool UIToggle::isOn() const {
    const engine::Toggle* t = toggle.get();
    return t && t->isOn();
}

void UIToggle::SetIsOn(bool on) {
    if (engine::Toggle* t = toggle.get()) t->SetIsOn(on);
}

void UIToggle::Awake() {
    static const bool registered = (engine::RegisterStaticReset(&ResetStatics), true);
    (void)registered;
    Slot() = this;
    if (!toggle) toggle = GetComponent<engine::Toggle>();
    if (engine::Toggle* t = toggle.get(); t && autoSaveLoad) {
        // A switch never changed keeps the state the scene data gave it.
        const int stored = engine::Prefs::GetInt(gameObject()->name(), t->isOn() ? 1 : 0);
        t->SetIsOn(stored == 1);
    }
}

void UIToggle::Start() {
    if (!toggleOn || !toggleOff)
        engine::Log::Error("[UIToggle] " + gameObject()->path() +
                           ": toggleOn and toggleOff must both be set");
    if (engine::Toggle* t = toggle.get())
        t->onValueChanged.AddListener([self = engine::Ref<UIToggle>(this)](bool on) {
            if (self) self->OnValueChanged(on);
        });
    ShowState(isOn());
}

void UIToggle::OnDestroy() {
    if (Slot().get() == this) Slot().reset();
}

void UIToggle::OnChangedAction(std::function<void(bool)> action) {
    if (engine::Toggle* t = toggle.get(); t && action) t->onValueChanged.AddListener(action);
}

void UIToggle::OnValueChanged(bool on) {
    if (autoSaveLoad) {
        engine::Prefs::SetInt(gameObject()->name(), on ? 1 : 0);
        engine::Prefs::Save();
    }
    SoundManager::Play("Button");
    ShowState(on);
    engine::Log::Info(gameObject()->name() + " " + (on ? "True" : "False"));
}

void UIToggle::ShowState(bool on) {
    if (engine::GameObject* g = toggleOn.get()) g->SetActive(on);
    if (engine::GameObject* g = toggleOff.get()) g->SetActive(!on);
}

PW_REGISTER_COMPONENT(UIToggle);
