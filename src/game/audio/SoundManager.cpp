// Sound effects: the clip cache, the source pool, temporary sources and the sound switch.
#include "game/audio/SoundManager.h"

#include "game/audio/MusicManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneEvent.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Toggle.h"

namespace {

struct SoundStatics {
    engine::Ref<SoundManager> instance;
    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> allSounds;
    std::vector<SoundObj> soundObjList;
    engine::Ref<engine::AudioSource> currentBattle;
    std::vector<std::string> played;
};

SoundStatics& S() {
    static SoundStatics s;
    return s;
}

void RegisterReset(void (*reset)()) {
    static const bool registered = (engine::RegisterStaticReset(reset), true);
    (void)registered;
}

bool SwitchOff() {
    SoundManager* m = SoundManager::instance();
    engine::Toggle* t = m ? m->soundToggle.get() : nullptr;
    return t && !t->isOn();
}

// Destroys `go` after `seconds` of game time (when it has not gone already).
void DestroyAfter(engine::GameObject* go, float seconds) {
    engine::Ref<engine::GameObject> ref(go);
    engine::Tweens::DelayedCall(
        seconds,
        [ref] {
            if (ref) engine::Destroy(ref);
        },
        false)
        .SetTarget(go);
}

}  // namespace

void SoundManager::Fields(engine::FieldList<SoundManager>& f) {
    f.Add("loadAllSoundsAtStart", &SoundManager::loadAllSoundsAtStart)
        .Add("soundPath", &SoundManager::soundPath)
        .Add("soundIntro", &SoundManager::soundIntro)
        .Add("soundToggle", &SoundManager::soundToggle)
        .Add("soundObjTempList", &SoundManager::soundObjTempList)
        .Add("parrentTransform", &SoundManager::parrentTransform);
}

void SoundManager::ResetStatics() {
    S() = SoundStatics{};
}

SoundManager* SoundManager::instance() {
    return S().instance.get();
}

void SoundManager::SetInstance(SoundManager* manager) {
    RegisterReset(&ResetStatics);
    S().instance = manager;
}

const std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>>&
SoundManager::allSounds() {
    return S().allSounds;
}

const std::vector<SoundObj>& SoundManager::soundObjList() {
    return S().soundObjList;
}

const std::vector<std::string>& SoundManager::playedClips() {
    return S().played;
}

namespace {
void NotePlayed(const std::string& name) {
    constexpr size_t kKept = 64;
    auto& played = S().played;
    if (played.size() >= kKept) played.erase(played.begin());
    played.push_back(name);
}
}  // namespace

engine::AudioSource* SoundManager::currentBattle() {
    return S().currentBattle.get();
}

std::string SoundManager::TAG() {
    return instance() ? "[SoundManager] " : "";
}

void SoundManager::Awake() {
    SetInstance(this);
    parrentTransform = transform();
}

void SoundManager::Start() {
    if (loadAllSoundsAtStart) {
        LoadAllSounds("");
        for (int i = 0; i < soundObjTempList; ++i)
            S().soundObjList.emplace_back("SoundObj", parrentTransform.get());
    }
    if (engine::Toggle* t = soundToggle.get())
        t->onValueChanged.AddListener([](bool isOn) { ToggleSound(isOn); });
    else
        engine::Log::Warning(TAG() + " soundToggle NULL");
    if (!soundIntro.empty() && !SwitchOff() && MusicManager::IsOn()) Play(soundIntro);
}

void SoundManager::OnDestroy() {
    if (S().instance.get() == this) S().instance.reset();
}

void SoundManager::ToggleSound(bool isOn) {
    if (isOn)
        Play("sfx_click");
    else
        StopBattle();
}

void SoundManager::LoadAllSounds(const std::string& path) {
    RegisterReset(&ResetStatics);
    std::string folder = path;
    if (folder.empty())
        if (SoundManager* m = instance()) folder = m->soundPath;
    std::vector<std::shared_ptr<engine::AudioClip>> clips =
        engine::Resources::LoadAllAudioClips(folder);
    if (clips.empty()) {
        engine::Log::Error("[LoadAllSounds] " + folder + " is not correct!?");
        return;
    }
    for (auto& clip : clips)
        S().allSounds.try_emplace(clip->name, clip);
}

std::shared_ptr<engine::AudioClip> SoundManager::ClipFor(const std::string& fileName) {
    SoundManager* m = instance();
    if (!m || fileName.empty() || SwitchOff()) return nullptr;
    auto& cache = S().allSounds;
    auto it = cache.find(fileName);
    if (it == cache.end()) {
        if (auto clip = engine::Resources::LoadAudioClip(m->soundPath + "/" + fileName))
            it = cache.emplace(fileName, std::move(clip)).first;
    }
    if (it != cache.end()) return it->second;
    engine::Log::Warning(
        TAG() + " There is no sound file with the name [" + fileName +
        "] in any of the Resources folders.\n Check that the spelling of the fileName (without "
        "the extension) is correct or if the file exists in under a Resources folder");
    return nullptr;
}

void SoundManager::Play(const std::string& fileName) {
    if (auto clip = ClipFor(fileName)) PlayTemp(clip);
}

engine::AudioSource* SoundManager::FreeSource(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* any = nullptr;
    for (const SoundObj& o : S().soundObjList) {
        engine::AudioSource* s = o.aSource.get();
        if (!s || s->isPlaying()) continue;
        if (s->clip() == clip) return s;
        if (!any) any = s;
    }
    return any;
}

void SoundManager::PlayTemp(const std::shared_ptr<engine::AudioClip>& clip, bool setPos,
                            engine::Vector3 pos) {
    if (!clip) return;
    RegisterReset(&ResetStatics);  // the record of played clips is class-level state
    engine::AudioSource* source = FreeSource(clip);
    if (!source) {
        PlayClipAt(clip);
        return;
    }
    if (setPos) source->transform()->SetPosition(pos);
    source->PlayOneShot(clip);
    NotePlayed(clip->name);
}

SoundObj SoundManager::MakeTemp(const std::shared_ptr<engine::AudioClip>& clip, bool setPos,
                                engine::Vector3 pos) {
    SoundManager* m = instance();
    SoundObj temp("TempAudio - " + clip->name, m ? m->parrentTransform.get() : nullptr);
    if (setPos) temp.gameObject->transform()->SetPosition(pos);
    return temp;
}

void SoundManager::PlayClipAt(const std::shared_ptr<engine::AudioClip>& clip, bool setPos,
                              engine::Vector3 pos) {
    if (!clip) return;
    RegisterReset(&ResetStatics);  // the record of played clips is class-level state
    SoundObj temp = MakeTemp(clip, setPos, pos);
    temp.aSource->PlayOneShot(clip);
    NotePlayed(clip->name);
    DestroyAfter(temp.gameObject.get(), clip->length());
}

void SoundManager::PlayBattle(const std::string& fileName) {
    auto clip = ClipFor(fileName);
    if (!clip) return;
    // The battle effect only plays while the pool has room, though it has its own source.
    if (!FreeSource(clip)) return;
    SoundObj temp = MakeTemp(clip, false, {});
    temp.aSource->SetClip(clip);
    S().currentBattle = temp.aSource.get();
    temp.aSource->Play();
    NotePlayed(clip->name);
    DestroyAfter(temp.gameObject.get(), clip->length());
}

void SoundManager::StopBattle() {
    if (engine::AudioSource* s = S().currentBattle.get()) s->Stop();
}

void SoundManager::UIPlay(const std::string& fileName) {
    Play(fileName);
}

void SoundManager::TestComboSound() {
    for (auto& [name, clip] : S().allSounds)
        PlayTemp(clip);
}

PW_REGISTER_COMPONENT(SoundManager);
PW_SCENE_ACTION(SoundManager, "UIPlay",
                [](SoundManager& m, const std::string& fileName) { m.UIPlay(fileName); });
PW_SCENE_ACTION(SoundManager, "TestComboSound", [](SoundManager& m) { m.TestComboSound(); });
