// A component that recycles its object a fixed time of game time after each activation.
#pragma once

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

class SelfRecycle : public engine::Behaviour {
  public:
    void OnEnable() override;
    void LateUpdate() override;

    static void Fields(engine::FieldList<SelfRecycle>& f) {
        f.Add("timeExist", &SelfRecycle::timeExist);
    }

    float timeExist = 0;    // seconds of game time after each activation (set in the content)
    float currentTime = 0;  // seconds left
};
