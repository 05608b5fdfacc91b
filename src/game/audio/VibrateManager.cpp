// The win haptic pulse behind the vibration switch.
#include "game/audio/VibrateManager.h"

#include "game/audio/UIToggle.h"
#include "engine/audio/Haptics.h"
#include "engine/core/World.h"

namespace {
engine::Ref<VibrateManager>& Slot() {
    static engine::Ref<VibrateManager> instance;
    return instance;
}
}  // namespace

void VibrateManager::Fields(engine::FieldList<VibrateManager>& f) {
    f.Add("vibrateToggle", &VibrateManager::vibrateToggle);
}

void VibrateManager::ResetStatics() {
    Slot().reset();
}

VibrateManager* VibrateManager::instance() {
    return Slot().get();
}

void VibrateManager::SetInstance(VibrateManager* manager) {
    static const bool registered = (engine::RegisterStaticReset(&ResetStatics), true);
    (void)registered;
    Slot() = manager;
}

void VibrateManager::Awake() {
    SetInstance(this);
}

void VibrateManager::OnDestroy() {
    if (Slot().get() == this) Slot().reset();
}

void VibrateManager::Haptic() {
    VibrateManager* m = instance();
    if (!m) return;
    UIToggle* toggle = m->vibrateToggle.get();
    if (!toggle || toggle->isOn())
        engine::Haptics::Play(engine::HapticType::Success, /*fallbackToVibrate=*/false,
                              /*allowControllerRumble=*/false);
}

PW_REGISTER_COMPONENT(VibrateManager);
