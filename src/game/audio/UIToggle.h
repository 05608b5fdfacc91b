// The persistent on/off switch behind music, sound and vibration: its state is stored in the
// preferences under the name of its scene object (1 on, 0 off), restored on creation, shown
// through one of two child objects, and every change plays the "Button" click.
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Toggle.h"

class UIToggle : public engine::Behaviour {
  public:
    engine::Ref<engine::Toggle> toggle;         // the control; the same object's when empty
    bool autoSaveLoad = true;                   // restore on creation, store on every change
    engine::Ref<engine::GameObject> toggleOn;   // shown while on (required)
    engine::Ref<engine::GameObject> toggleOff;  // shown while off (required)

    static void Fields(engine::FieldList<UIToggle>& f);

    // The most recently created switch.
    static UIToggle* instance();

    // The control's state (false without a control).
    bool isOn() const;
    // Sets the control's state (its listeners hear of a change); nothing without a control.
    void SetIsOn(bool on);

    // Creation: restores the stored state.
    void Awake() override;
    // First frame: listens to the control and shows the state.
    void Start() override;
    void OnDestroy() override;
    // Adds `action` to the control's change listeners.
    virtual void OnChangedAction(std::function<void(bool)> action);
    // Stores the new state, clicks, shows it and logs "<object name> True|False".
    virtual void OnValueChanged(bool isOn);

  protected:
    void ShowState(bool on);

  private:
    static void ResetStatics();
};
