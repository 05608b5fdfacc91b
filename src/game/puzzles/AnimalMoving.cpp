// A UI character alternating between idling and walking.
#include "game/puzzles/AnimalMoving.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

PW_REGISTER_COMPONENT(AnimalMoving);

void AnimalMoving::Fields(engine::FieldList<AnimalMoving>& f) {
    f.Add("animIdle", &AnimalMoving::animIdle)
        .Add("animWalk", &AnimalMoving::animWalk)
        .Add("animalState", &AnimalMoving::animalState)
        .Add("currentTime", &AnimalMoving::currentTime);
}

void AnimalMoving::Start() {
    anim = gameObject()->GetComponent<engine::SkeletonGraphic>();
    idleDuration = engine::Random::Range(kMinIdle, kMaxIdle);
    animalState = AnimalState::IDLE;
    walkDuration = 0.0f;
    if (!anim) {
        engine::Log::Error("[AnimalMoving] " + gameObject()->path() + ": no SkeletonGraphic");
        return;
    }
    try {
        walkDuration = anim->skeleton().AnimationLength(animWalk);
    } catch (const std::exception& e) {
        // Without a walk the character just idles (a walk of no length ends at once).
        engine::Log::Error("[AnimalMoving] " + gameObject()->path() + ": " + e.what());
    }
}

void AnimalMoving::Update() {
    currentTime += engine::Time::deltaTime();
    if (animalState == AnimalState::WALK) {
        if (currentTime >= walkDuration) {
            currentTime = 0.0f;
            Play(animIdle);
            animalState = AnimalState::IDLE;
        }
    } else if (currentTime >= idleDuration) {
        currentTime = 0.0f;
        Play(animWalk);
        animalState = AnimalState::WALK;
        idleDuration = engine::Random::Range(kMinIdle, kMaxIdle);
    }
}

void AnimalMoving::Play(const std::string& name) {
    if (!anim) return;
    try {
        anim->PlayAnimation(name, true);
    } catch (const std::exception& e) {
        engine::Log::Error("[AnimalMoving] " + gameObject()->path() + ": " + e.what());
    }
}
