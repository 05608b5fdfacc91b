// The win haptic pulse: one pulse of the success kind when the vibration switch allows it.
#pragma once

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

class UIToggle;

class VibrateManager : public engine::Behaviour {
  public:
    engine::Ref<UIToggle> vibrateToggle;  // optional: absent means always allowed

    static void Fields(engine::FieldList<VibrateManager>& f);

    static VibrateManager* instance();
    static void SetInstance(VibrateManager* manager);

    // One success pulse (no plain-vibration fallback, no controller rumble) when the switch is
    // absent or on. Nothing without a live component.
    static void Haptic();

    void Awake() override;
    void OnDestroy() override;

  private:
    static void ResetStatics();
};
