// The testers' popup of four ad timing values (seconds), kept in the preferences store. The ads
// code does not read them: the popup only records them.
#pragma once

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

namespace engine {
class Text;
}

class PopupTestVarriable : public engine::Behaviour {
  public:
    // The entries (their text is what the tester typed).
    engine::Ref<engine::Text> maxDelay, bannerDelay, interDelay, rewardDelay;
    float maxDelaySecond = 0, bannerDelaySecond = 0, interDelaySecond = 0, rewardDelaySecond = 0;

    static void Fields(engine::FieldList<PopupTestVarriable>& f);

    // Loads the four values and shows them in the entries.
    void GetVarriable();
    // Parses the four entries (in order, stopping at the first that is not a number) and, when
    // all are numbers, stores them.
    void SaveVarriable();
    // Steps entry `entry` (0 max, 1 banner, 2 inter, 3 reward) by `seconds`, never below 0: the
    // popup's − and + buttons, since a phone has no keyboard for the entries. An entry that is not
    // a number starts again from 0.
    void StepEntry(int entry, float seconds);
    static constexpr float kStepSeconds = 0.5f;

    void Start() override;
};
