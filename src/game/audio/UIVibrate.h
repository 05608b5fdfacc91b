// The vibration switch: a UIToggle that makes the device vibrate once whenever it is turned on.
#pragma once

#include "game/audio/UIToggle.h"

class UIVibrate : public UIToggle {
  public:
    static void Fields(engine::FieldList<UIVibrate>& f) { f.Inherit<UIToggle>(); }

    // Vibrates once when the most recently created switch is on.
    static void Vibrate();

    void Start() override;
};
