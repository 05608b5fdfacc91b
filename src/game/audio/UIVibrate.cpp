// The vibration switch's feedback vibration.
#include "game/audio/UIVibrate.h"

#include "engine/audio/Haptics.h"

void UIVibrate::Vibrate() {
    if (UIToggle* t = UIToggle::instance(); t && t->isOn()) engine::Handheld::Vibrate();
}

void UIVibrate::Start() {
    UIToggle::Start();
    OnChangedAction([](bool on) {
        if (on) engine::Handheld::Vibrate();
    });
}

PW_REGISTER_COMPONENT(UIVibrate);
