// A sound object: a new scene object with a sound source, used by the effect pool and for the
// temporary sources of overflow and battle effects.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

class SoundObj {
  public:
    // Creates the object `name` under `parent` (the world root when null) with its source.
    SoundObj(std::string name, engine::Transform* parent);

    engine::Ref<engine::GameObject> gameObject;
    engine::Ref<engine::AudioSource> aSource;
};
