// Creation of sound objects.
#include "game/audio/SoundObj.h"

SoundObj::SoundObj(std::string name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(std::move(name), parent);
    gameObject = go;
    aSource = go->AddComponent<engine::AudioSource>();
}
