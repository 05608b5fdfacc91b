// The background music player: one looping source with fades, pause and resume, the music
// switch, clip changes and a watchdog that confirms every start before the volume comes up.
//
// The component exists once per scene; every operation is static and acts on the live
// component (`instance`). Every tween started here on the music source carries the id
// "AudioSourceReal" and the source as its target, so "killing the music tweens" is
// Tweens::KillByTarget(source): stopped without completing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/data/FileExtend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "engine/serialize/Reflect.h"

class UIToggle;

class MusicManager : public engine::Behaviour {
  public:
    // Notified with the new clip's name when the current clip changes.
    using ClipChangedDelegate = std::function<void(const std::string& clipName)>;
    using ClipChangedListenerId = long;

    static constexpr const char* kTweenId = "AudioSourceReal";
    // Seconds each phase of the start-up watchdog may take.
    static constexpr double kWatchdogTimeoutSeconds = 5.0;

    // Settings (scene data).
    engine::Ref<engine::AudioSource> audioSourceReal;  // the same object's source when empty
    engine::ContentId defaultClip;                     // used by Load without a file id
    engine::Ref<UIToggle> musicToggle;                 // the music switch of the settings
    float maxVolume = 0.75f;                           // volume every fade-in reaches

    static void Fields(engine::FieldList<MusicManager>& f);

    // The live component, or null.
    static MusicManager* instance();

    static engine::AudioSource* AudioSourceReal();
    // maxVolume, or 1 without a component.
    static float MaxVolume();
    // True without a music switch or when it is on.
    static bool IsOn();
    static bool IsPlaying();
    // Paused by Pause and not yet resumed (the position is kept).
    static bool IsPaused();

    // The current music clip; setting a clip of another name makes it current and notifies
    // the OnClipChanged listeners (the same clip or a clip of the same name changes nothing).
    static std::shared_ptr<engine::AudioClip> AudioClip();
    static void SetAudioClip(std::shared_ptr<engine::AudioClip> clip);
    // Extra seconds of playback the watchdog waits for beyond the requested start position.
    static float latency();
    static void SetLatency(float seconds);

    // OnClipChanged: adding and removing are safe from any thread (compare-and-swap on an
    // immutable listener list). Remove takes the id that Add returned.
    static ClipChangedListenerId AddClipChangedListener(ClipChangedDelegate listener);
    static void RemoveClipChangedListener(ClipChangedListenerId id);

    // Starts the music silent, confirms it with the watchdog, then fades in over `fadeTime`.
    // With `audioSourceRealDelay` > 0 the start runs after that many seconds of real time at
    // position `time`, whatever the switch says; otherwise it needs the switch on and starts
    // from the beginning.
    static void Play(std::function<void(bool)> actionOnDone = {}, float time = 0, bool loop = true,
                     float fadeTime = 0.5f, float audioSourceRealDelay = 0);
    // Fades out over `fadeTime` (the pitch following the volume when `pitch`), then stops;
    // at once when `fadeTime` is 0 or the volume already is.
    static void Stop(std::function<void()> actionOnDone = {}, bool pitch = false,
                     float fadeTime = 0.5f);
    // Pauses, keeping the position.
    static void Pause();
    // Resumes, fading from 0 to maxVolume over `fadeTime` (callers check IsOn first).
    static void UnPause(float fadeTime = 0.5f);
    // Fades to `volume` over `fadeTime` when the switch exists and is on.
    static void FadeIn(std::function<void()> actionOnDone = {}, float volume = 0.75f,
                       float fadeTime = 0.5f);
    // Fades to silence over `fadeTime`; the source keeps playing.
    static void FadeOut(std::function<void()> actionOnDone = {}, float fadeTime = 0.5f);
    // Changes the pitch at once (`timeAnim` <= 0, no callbacks) or over `timeAnim` seconds of
    // real time, reporting the volume on each step while the switch is on.
    static void SetPitch(float pitch, float timeAnim = 0, std::function<void()> actionOnDone = {},
                         std::function<void(float)> onUpdate = {});
    // Makes `clip` current (stopping a different current clip first) and plays it when
    // `autoPlay`. `fadeTime` is not used.
    static void Init(std::function<void(bool)> actionOnDone,
                     std::shared_ptr<engine::AudioClip> clip, bool autoPlay = true,
                     float fadeTime = 0.5f);
    // Loads "tracks/" + fileId and makes it current (see Init); `fileUrl` and `downloadToPlay`
    // are not used. Run it on a component: StartSequence(MusicManager::Load(...)).
    static engine::Sequence Load(
        std::function<void(std::shared_ptr<engine::AudioClip>, FileStatus)> actionOnDone,
        std::string fileId, std::string fileUrl = {}, bool autoPlay = true,
        bool downloadToPlay = false);
    // Loads "tracks/" + fileName and hands it to Init; a clip that cannot be loaded reports
    // nothing.
    static engine::Sequence DoPlay(std::string fileName, bool autoPlay,
                                   std::function<void(bool)> onDone);
    // Starts the two-phase start-up watchdog, replacing the one still running.
    static void WaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float fadeTime);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    static engine::Sequence Watchdog(MusicManager* self, std::function<void(bool)> actionOnDone,
                                     float time, float fadeTime);
    // The music switch is present and on (what Play and FadeIn require).
    static bool ToggleOn();
    static void ResetStatics();

    engine::SequenceHandle watchdog_;
};
