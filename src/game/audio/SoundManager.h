// Sound effects by name: clips cached from the "Sounds" resources, played as one-shots on a pool
// of ten sources, overflow and battle effects on temporary objects, and the sound switch.
//
// The component exists once per scene; the static operations act on the live component.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/audio/SoundObj.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/serialize/Reflect.h"

namespace engine {
class Toggle;
}

class SoundManager : public engine::Behaviour {
  public:
    // Settings (scene data).
    bool loadAllSoundsAtStart = true;                 // cache soundPath and build the pool on Start
    std::string soundPath = "Sounds";                 // resource folder of the effects
    std::string soundIntro = "sfx_intro";             // played on Start (empty: none)
    engine::Ref<engine::Toggle> soundToggle;          // the sound switch's control; off = silence
    int soundObjTempList = 10;                        // pooled sources
    engine::Ref<engine::Transform> parrentTransform;  // parent of the sound objects (own)

    static void Fields(engine::FieldList<SoundManager>& f);

    // The live component.
    static SoundManager* instance();
    static void SetInstance(SoundManager* manager);
    // Clips by name, kept for the whole run.
    static const std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>>& allSounds();
    static const std::vector<SoundObj>& soundObjList();
    // The source of the last battle effect, or null.
    static engine::AudioSource* currentBattle();
    // Names of the clips that started sounding (one-shots and battle effects), oldest first;
    // the last 64 are kept, so tests and tools can tell what a player heard.
    static const std::vector<std::string>& playedClips();
    // "[SoundManager] " while the component exists, else empty.
    static std::string TAG();

    // Plays the named effect once on the pool (loading it first when it is not cached).
    static void Play(const std::string& fileName);
    // Plays the named effect on its own temporary source and remembers it for StopBattle.
    static void PlayBattle(const std::string& fileName);
    static void StopBattle();
    // Caches every clip of the folder (empty: soundPath); the first clip of a name wins.
    static void LoadAllSounds(const std::string& path);
    // Plays `clip` as a one-shot on a free pooled source, else on a temporary one.
    static void PlayTemp(const std::shared_ptr<engine::AudioClip>& clip, bool setPos = false,
                         engine::Vector3 pos = {});
    // Plays `clip` as a one-shot on a temporary object destroyed after the clip's length.
    static void PlayClipAt(const std::shared_ptr<engine::AudioClip>& clip, bool setPos = false,
                           engine::Vector3 pos = {});

    // For buttons wired in the scene data.
    void UIPlay(const std::string& fileName);
    // Plays every cached effect at once.
    void TestComboSound();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    static void ToggleSound(bool isOn);
    // Play's checks and loading: the clip to play, or null (with the warning when missing).
    static std::shared_ptr<engine::AudioClip> ClipFor(const std::string& fileName);
    // A free pooled source for `clip` (same clip first), or null.
    static engine::AudioSource* FreeSource(const std::shared_ptr<engine::AudioClip>& clip);
    static SoundObj MakeTemp(const std::shared_ptr<engine::AudioClip>& clip, bool setPos,
                             engine::Vector3 pos);
    static void ResetStatics();
};
