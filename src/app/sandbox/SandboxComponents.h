// Small behaviours of the sandbox scene that show the engine at work.
#pragma once

#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "engine/serialize/Reflect.h"

// Pulses its object every `period` seconds of game time, and turns it if `spinSeconds` > 0.
class SandboxPulse : public engine::Behaviour {
  public:
    float period = 1.0f;       // seconds between pulses
    float pulseScale = 1.25f;  // peak uniform scale of a pulse
    float spinSeconds = 0.0f;  // seconds per full turn; 0 = no spin

    static void Fields(engine::FieldList<SandboxPulse>& f);
    void Start() override;
    int pulses() const { return pulses_; }

  private:
    engine::Sequence PulseForever();
    int pulses_ = 0;
};

// Follows the finger (or mouse) while it is held, keeping its own depth.
class FollowPointer : public engine::Behaviour {
  public:
    bool onlyWhileHeld = true;  // false: follows the pointer position even without a press

    static void Fields(engine::FieldList<FollowPointer>& f);
    void Update() override;
};
