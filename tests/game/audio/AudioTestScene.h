// Small scene builders for the audio tests: switches, the music player and the sound manager,
// with the preferences kept in a temporary data folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../engine/storage/TempFolder.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/audio/UIToggle.h"
#include "game/audio/UIVibrate.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Toggle.h"

namespace audio_test {

// A constant mono clip at 22050 Hz.
inline std::shared_ptr<engine::AudioClip> Tone(float seconds, std::string name = "tone") {
    return engine::AudioClip::FromSamples(
        std::move(name), 1, 22050, std::vector<float>(static_cast<size_t>(seconds * 22050), 0.3f));
}

// A switch object `name` with its control (initially `on` as in the scene data) and the two
// state objects "On" and "Off".
template <class T = UIToggle>
T* MakeSwitch(const std::string& name, bool on, bool withStateObjects = true) {
    auto* go = engine::GameObject::Create(name);
    go->SetActive(false);
    go->AddComponent<engine::Toggle>()->SetIsOnWithoutNotify(on);
    T* sw = go->AddComponent<T>();
    if (withStateObjects) {
        sw->toggleOn = engine::GameObject::Create("On", go->transform());
        sw->toggleOff = engine::GameObject::Create("Off", go->transform());
    }
    go->SetActive(true);
    return sw;
}

// The music player on an object "Music" with a looping source holding `clip`.
inline MusicManager* MakeMusic(UIToggle* musicToggle,
                               std::shared_ptr<engine::AudioClip> clip = Tone(30)) {
    auto* go = engine::GameObject::Create("Music");
    go->SetActive(false);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetClip(std::move(clip));
    source->SetLoop(true);
    auto* music = go->AddComponent<MusicManager>();
    music->musicToggle = musicToggle;
    go->SetActive(true);
    return music;
}

// The sound manager; `configure` may change its settings before it wakes.
template <class F>
SoundManager* MakeSounds(F configure) {
    auto* go = engine::GameObject::Create("SoundManager");
    go->SetActive(false);
    auto* sounds = go->AddComponent<SoundManager>();
    configure(*sounds);
    go->SetActive(true);
    return sounds;
}

// Pooled sources that are sounding.
inline int PlayingPoolSources() {
    int n = 0;
    for (const SoundObj& o : SoundManager::soundObjList())
        if (o.aSource && o.aSource->isPlaying()) ++n;
    return n;
}

// Keeps the preferences of a test in its own data folder.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DataFolder::SetOverride(data.path());
        engine::Prefs::ResetForTests();
    }
    void TearDown() override {
        engine::Prefs::ResetForTests();
        engine::DataFolder::Reset();
    }
    engine::testing::TempFolder data;
};

}  // namespace audio_test
