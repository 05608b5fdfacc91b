// TEMPORARY: starts the next level a moment after a level is finished, standing in for the
// victory popup's next button until that popup exists. Remove it when the popup lands.
#pragma once

#include "foundation/EventDispatcher.h"
#include "platform/core/Object.h"
#include "platform/serialize/Reflect.h"

class TemporaryNextLevel : public engine::Behaviour {
  public:
    // Real seconds between FinishLevel and the InitLevel that loads the next stage (enough to
    // see the result settle).
    float delaySeconds = 1.5f;

    static void Fields(engine::FieldList<TemporaryNextLevel>& f) {
        f.Add("delaySeconds", &TemporaryNextLevel::delaySeconds);
    }

    void OnEnable() override;
    void OnDisable() override;
    void FinishLevelHandler(const EventParam& payload);
};
