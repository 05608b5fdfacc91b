// The background music player: playback, fades, the start-up watchdog and clip changes.
#include "game/audio/MusicManager.h"

#include <utility>

#include "game/audio/UIToggle.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

#include <mutex>

using engine::AudioSource;

namespace {

struct ClipListener {
    MusicManager::ClipChangedListenerId id;
    MusicManager::ClipChangedDelegate call;
};
using ListenerList = std::vector<ClipListener>;

// The listener list, replaced whole under a lock (the web build's standard library has no
// std::atomic<std::shared_ptr>); the same load and compare-exchange as the atomic.
class SharedListenerList {
  public:
    std::shared_ptr<const ListenerList> load() const {
        std::lock_guard lock(mutex_);
        return list_;
    }
    bool compare_exchange_weak(std::shared_ptr<const ListenerList>& expected,
                               std::shared_ptr<const ListenerList> desired) {
        std::lock_guard lock(mutex_);
        if (list_ != expected) {
            expected = list_;
            return false;
        }
        list_ = std::move(desired);
        return true;
    }
    void store(std::shared_ptr<const ListenerList> list) {
        std::lock_guard lock(mutex_);
        list_ = std::move(list);
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const ListenerList> list_ = std::make_shared<ListenerList>();
};

struct MusicStatics {
    engine::Ref<MusicManager> instance;
    std::shared_ptr<engine::AudioClip> audioClip;
    float latency = 0;
    // Replaced whole on every change, so readers never see a list being edited.
    SharedListenerList listeners;
    std::atomic<MusicManager::ClipChangedListenerId> nextListenerId{1};
};

MusicStatics& S() {
    static MusicStatics s;
    return s;
}

void RegisterReset(void (*reset)()) {
    static const bool registered = (engine::RegisterStaticReset(reset), true);
    (void)registered;
}

// A volume tween on the music source, tagged and targeted so that killing the music tweens
// finds it.
engine::Tween VolumeTo(AudioSource* source, float volume, float seconds) {
    engine::Ref<AudioSource> ref(source);
    return engine::Tweens::To([ref] { return ref ? ref->volume() : 0.0f; },
                              [ref](float v) {
                                  if (ref) ref->SetVolume(v);
                              },
                              volume, seconds)
        .SetId(MusicManager::kTweenId)
        .SetTarget(source);
}

void KillMusicTweens(AudioSource* source) {
    if (source) engine::Tweens::KillByTarget(source);
}

// Puts a new clip on the source and plays it (or reports at once), as the last step of Init.
void UseClip(std::function<void(bool)> actionOnDone, std::shared_ptr<engine::AudioClip> clip,
             bool autoPlay) {
    MusicManager::SetAudioClip(clip);
    if (AudioSource* s = MusicManager::AudioSourceReal()) s->SetClip(std::move(clip));
    if (autoPlay)
        MusicManager::Play(std::move(actionOnDone), 0, true, 0.5f, 0);
    else if (actionOnDone)
        actionOnDone(true);
}

}  // namespace

void MusicManager::Fields(engine::FieldList<MusicManager>& f) {
    f.Add("audioSourceReal", &MusicManager::audioSourceReal)
        .Add("defaultClip", &MusicManager::defaultClip)
        .Add("musicToggle", &MusicManager::musicToggle)
        .Add("maxVolume", &MusicManager::maxVolume);
}

void MusicManager::ResetStatics() {
    MusicStatics& s = S();
    s.instance.reset();
    s.audioClip.reset();
    s.latency = 0;
    s.listeners.store(std::make_shared<ListenerList>());
}

MusicManager* MusicManager::instance() {
    return S().instance.get();
}

void MusicManager::Awake() {
    RegisterReset(&ResetStatics);
    S().instance = this;
    if (!audioSourceReal) audioSourceReal = GetComponent<AudioSource>();
}

void MusicManager::Start() {
    if (UIToggle* toggle = musicToggle.get()) {
        toggle->OnChangedAction([](bool isOn) {
            if (isOn)
                FadeIn({}, MaxVolume(), 0.125f);
            else
                FadeOut({}, 0.5f);
        });
    }
}

void MusicManager::OnDestroy() {
    if (S().instance.get() == this) S().instance.reset();
}

AudioSource* MusicManager::AudioSourceReal() {
    MusicManager* m = instance();
    return m ? m->audioSourceReal.get() : nullptr;
}

float MusicManager::MaxVolume() {
    MusicManager* m = instance();
    return m ? m->maxVolume : 1.0f;
}

bool MusicManager::IsOn() {
    MusicManager* m = instance();
    UIToggle* toggle = m ? m->musicToggle.get() : nullptr;
    return !toggle || toggle->isOn();
}

bool MusicManager::ToggleOn() {
    MusicManager* m = instance();
    UIToggle* toggle = m ? m->musicToggle.get() : nullptr;
    return toggle && toggle->isOn();
}

bool MusicManager::IsPlaying() {
    AudioSource* s = AudioSourceReal();
    return s && s->isPlaying();
}

bool MusicManager::IsPaused() {
    AudioSource* s = AudioSourceReal();
    return s && s->isPaused();
}

std::shared_ptr<engine::AudioClip> MusicManager::AudioClip() {
    return S().audioClip;
}

void MusicManager::SetAudioClip(std::shared_ptr<engine::AudioClip> clip) {
    RegisterReset(&ResetStatics);
    auto& current = S().audioClip;
    if (current && (current == clip || (clip && current->name == clip->name))) return;
    current = std::move(clip);
    const std::string name = current ? current->name : std::string();
    // A snapshot: listeners added or removed while notifying take effect next time.
    std::shared_ptr<const ListenerList> list = S().listeners.load();
    for (const ClipListener& l : *list)
        if (l.call) l.call(name);
}

float MusicManager::latency() {
    return S().latency;
}

void MusicManager::SetLatency(float seconds) {
    RegisterReset(&ResetStatics);
    S().latency = seconds;
}

MusicManager::ClipChangedListenerId MusicManager::AddClipChangedListener(
    ClipChangedDelegate listener) {
    RegisterReset(&ResetStatics);
    const ClipChangedListenerId id = S().nextListenerId.fetch_add(1);
    auto& slot = S().listeners;
    std::shared_ptr<const ListenerList> seen = slot.load();
    for (;;) {
        auto next = std::make_shared<ListenerList>(*seen);
        next->push_back(ClipListener{id, listener});
        if (slot.compare_exchange_weak(seen, std::shared_ptr<const ListenerList>(next))) break;
    }
    return id;
}

void MusicManager::RemoveClipChangedListener(ClipChangedListenerId id) {
    auto& slot = S().listeners;
    std::shared_ptr<const ListenerList> seen = slot.load();
    for (;;) {
        auto next = std::make_shared<ListenerList>();
        for (const ClipListener& l : *seen)
            if (l.id != id) next->push_back(l);
        if (next->size() == seen->size()) return;
        if (slot.compare_exchange_weak(seen, std::shared_ptr<const ListenerList>(next))) return;
    }
}

void MusicManager::Play(std::function<void(bool)> actionOnDone, float time, bool loop,
                        float fadeTime, float audioSourceRealDelay) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    KillMusicTweens(source);
    if (audioSourceRealDelay > 0) {
        // Real time, so the start still happens while the game is paused.
        engine::Ref<AudioSource> ref(source);
        engine::Tweens::DelayedCall(
            audioSourceRealDelay,
            [ref, actionOnDone = std::move(actionOnDone), time, loop, fadeTime]() mutable {
                if (!ref) return;
                ref->SetTime(time);
                ref->SetLoop(loop);
                ref->SetVolume(0);
                ref->SetPitch(1);
                ref->Play();
                WaitAudioPlay(std::move(actionOnDone), time, fadeTime);
            },
            true)
            .SetId(kTweenId)
            .SetTarget(source);
        return;
    }
    if (!ToggleOn()) return;
    source->SetLoop(loop);
    source->SetVolume(0);
    source->SetPitch(1);
    source->Play();
    WaitAudioPlay(std::move(actionOnDone), time, fadeTime);
}

void MusicManager::WaitAudioPlay(std::function<void(bool)> actionOnDone, float time,
                                 float fadeTime) {
    MusicManager* m = instance();
    if (!m) return;
    // Only the latest start reports to its caller.
    if (m->watchdog_.IsRunning()) m->StopSequence(m->watchdog_);
    m->watchdog_ = m->StartSequence(Watchdog(m, std::move(actionOnDone), time, fadeTime));
}

engine::Sequence MusicManager::Watchdog(MusicManager* self, std::function<void(bool)> actionOnDone,
                                        float time, float fadeTime) {
    // The sequence stops with its host, so `self` is valid at every resume.
    auto playing = [self] {
        AudioSource* s = self->audioSourceReal.get();
        return s && s->isPlaying();
    };
    // Game time: the watchdog stands still while the game is paused.
    double start = engine::Time::timeAsDouble();
    while (!playing()) {
        co_await engine::NextFrame{};
        if (engine::Time::timeAsDouble() - start > kWatchdogTimeoutSeconds) {
            engine::Log::Warning("Play Music failed!");
            if (actionOnDone) actionOnDone(false);
            co_return;
        }
    }
    start = engine::Time::timeAsDouble();
    auto advanced = [self, time] {
        AudioSource* s = self->audioSourceReal.get();
        return s && s->time() > time + latency();
    };
    while (!advanced()) {
        co_await engine::NextFrame{};
        if (engine::Time::timeAsDouble() - start > kWatchdogTimeoutSeconds) {
            engine::Log::Warning("Play Music -> wait latency failed!");
            if (actionOnDone) actionOnDone(false);
            co_return;
        }
    }
    if (actionOnDone) actionOnDone(true);
    if (ToggleOn())
        if (AudioSource* s = self->audioSourceReal.get()) VolumeTo(s, MaxVolume(), fadeTime);
}

void MusicManager::Stop(std::function<void()> actionOnDone, bool pitch, float fadeTime) {
    AudioSource* source = AudioSourceReal();
    if (!source) {
        if (actionOnDone) actionOnDone();
        return;
    }
    if (fadeTime <= 0 || source->volume() <= 0) {
        source->Stop();
        if (actionOnDone) actionOnDone();
        return;
    }
    if (!source->isPlaying()) {
        if (actionOnDone) actionOnDone();
        return;
    }
    engine::Ref<AudioSource> ref(source);
    VolumeTo(source, 0, fadeTime)
        .OnUpdate([ref, pitch] {
            // The music slows down as it fades.
            if (pitch && ref) ref->SetPitch(ref->volume());
        })
        .OnComplete([ref, actionOnDone = std::move(actionOnDone)] {
            if (ref) {
                ref->SetPitch(1);
                ref->SetVolume(MaxVolume());
                ref->Stop();
            }
            if (actionOnDone) actionOnDone();
        });
}

void MusicManager::Pause() {
    if (AudioSource* s = AudioSourceReal()) s->Pause();
}

void MusicManager::UnPause(float fadeTime) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    if (fadeTime > 0) source->SetVolume(0);
    VolumeTo(source, MaxVolume(), fadeTime);
    source->UnPause();
}

void MusicManager::FadeIn(std::function<void()> actionOnDone, float volume, float fadeTime) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    KillMusicTweens(source);
    if (!ToggleOn()) return;
    VolumeTo(source, volume, fadeTime).OnComplete([actionOnDone = std::move(actionOnDone)] {
        if (actionOnDone) actionOnDone();
    });
}

void MusicManager::FadeOut(std::function<void()> actionOnDone, float fadeTime) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    KillMusicTweens(source);
    VolumeTo(source, 0, fadeTime).OnComplete([actionOnDone = std::move(actionOnDone)] {
        if (actionOnDone) actionOnDone();
    });
}

void MusicManager::SetPitch(float pitch, float timeAnim, std::function<void()> actionOnDone,
                            std::function<void(float)> onUpdate) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    if (timeAnim <= 0) {
        source->SetPitch(pitch);
        return;
    }
    KillMusicTweens(source);
    engine::Ref<AudioSource> ref(source);
    engine::Tweens::To([ref] { return ref ? ref->pitch() : 1.0f; },
                       [ref](float p) {
                           if (ref) ref->SetPitch(p);
                       },
                       pitch, timeAnim)
        .SetUpdate(true)
        .SetId(kTweenId)
        .SetTarget(source)
        .OnUpdate([ref, onUpdate = std::move(onUpdate)] {
            if (ToggleOn() && onUpdate && ref) onUpdate(ref->volume());
        })
        .OnComplete([actionOnDone = std::move(actionOnDone)] {
            if (actionOnDone) actionOnDone();
        });
}

void MusicManager::Init(std::function<void(bool)> actionOnDone,
                        std::shared_ptr<engine::AudioClip> clip, bool autoPlay, float) {
    if (!clip) {
        engine::Log::Warning("[MusicManager] Init without a clip: the music is unchanged");
        if (actionOnDone) actionOnDone(false);
        return;
    }
    std::shared_ptr<engine::AudioClip> current = AudioClip();
    if (!current) {
        UseClip(std::move(actionOnDone), std::move(clip), autoPlay);
        return;
    }
    if (current->name != clip->name) {
        Stop(
            [actionOnDone = std::move(actionOnDone), clip, current, autoPlay]() mutable {
                // Nothing else holds the old track once the source lets it go; its samples
                // are freed now rather than when the last handle happens to drop.
                if (AudioSource* s = AudioSourceReal()) s->SetClip(nullptr);
                current->UnloadAudioData();
                UseClip(std::move(actionOnDone), std::move(clip), autoPlay);
            },
            false, 0.25f);
        return;
    }
    if (autoPlay && !IsPlaying())
        Play(std::move(actionOnDone), 0, true, 0.5f, 0);
    else if (actionOnDone)
        actionOnDone(true);
}

engine::Sequence MusicManager::Load(
    std::function<void(std::shared_ptr<engine::AudioClip>, FileStatus)> actionOnDone,
    std::string fileId, std::string, bool autoPlay, bool) {
    if (fileId.empty()) {
        MusicManager* m = instance();
        std::shared_ptr<engine::AudioClip> clip;
        if (m && !m->defaultClip.empty())
            clip = engine::Resources::LoadAudioClip(m->defaultClip.id);
        Init({}, std::move(clip), true);
        co_return;
    }
    if (auto current = AudioClip(); current && current->name == fileId) {
        if (autoPlay) Play({}, 0, true, 0.5f, 0);
        if (actionOnDone) actionOnDone(current, FileStatus::Success);
        co_return;
    }
    std::shared_ptr<engine::AudioClip> loaded;
    FileStatus status = FileStatus::Fail;
    co_await FileExtend::DOLoadRes<engine::AudioClip>(
        [&loaded, &status](std::shared_ptr<engine::AudioClip> clip, FileStatus s) {
            loaded = std::move(clip);
            status = s;
        },
        "tracks/" + fileId);
    if (loaded && status == FileStatus::Success) {
        loaded->name = fileId;
        Init(
            [actionOnDone, loaded, status](bool ok) {
                if (actionOnDone) actionOnDone(ok ? loaded : nullptr, status);
            },
            loaded, autoPlay);
    } else if (actionOnDone) {
        actionOnDone(nullptr, status);
    }
}

engine::Sequence MusicManager::DoPlay(std::string fileName, bool autoPlay,
                                      std::function<void(bool)> onDone) {
    std::shared_ptr<engine::AudioClip> loaded;
    co_await FileExtend::DOLoadRes<engine::AudioClip>(
        [&loaded](std::shared_ptr<engine::AudioClip> clip, FileStatus) {
            loaded = std::move(clip);
        },
        "tracks/" + fileName);
    if (loaded) Init(std::move(onDone), loaded, autoPlay);
}

PW_REGISTER_COMPONENT(MusicManager);
