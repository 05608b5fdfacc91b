// A UI character that idles for a random 3 to 8 s, then walks for one cycle of its walk
// animation, and so on for as long as it is active.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "game/puzzles/AnimalState.h"

class AnimalMoving : public engine::Behaviour {
  public:
    std::string animIdle = "idle";
    std::string animWalk = "walk";
    engine::Ref<engine::SkeletonGraphic> anim;  // the skeleton on the same object
    float idleDuration = 0.0f;                  // seconds of the current idle phase
    float walkDuration = 0.0f;                  // length of the walk animation
    AnimalState animalState = AnimalState::IDLE;
    float currentTime = 0.0f;  // seconds spent in the current phase (game time)

    static constexpr float kMinIdle = 3.0f;
    static constexpr float kMaxIdle = 8.0f;

    static void Fields(engine::FieldList<AnimalMoving>& f);

    void Start() override;
    void Update() override;

  private:
    void Play(const std::string& name);
};
