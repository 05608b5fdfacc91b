// A sound source component: plays one clip (looped or not) plus any number of one-shots.
//
// Playback is mixed by the world's AudioSystem once per frame, so every position below is the
// position the audio output has actually taken: with the headless output it advances exactly
// with real time, with a device it advances as the device consumes samples (a stalled device
// leaves it where it is).
//
//   auto* src = go->AddComponent<engine::AudioSource>();
//   src->SetClip(clip);
//   src->SetLoop(true);
//   src->Play();                     // starts the clip; isPlaying() is true at once
//   src->PlayOneShot(effect, 0.5f);  // an extra voice at half volume; the clip stays
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

namespace engine {

class AudioSystem;

// One playing copy of a clip inside a source.
struct AudioVoice {
    std::shared_ptr<AudioClip> clip;
    double frame = 0;   // playback position in clip frames
    float gain = 1.0f;  // one-shot volume scale
};

class AudioSource final : public Component {
  public:
    // Serialized settings.
    ContentId clipId;          // field "clip": the clip loaded on creation ("tracks/theme")
    bool playOnAwake = false;  // play the clip each time the source becomes active
    bool loop = false;
    bool mute = false;

    static void Fields(FieldList<AudioSource>& f);

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Changing the clip stops the clip voice (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);

    float volume() const { return volume_; }
    void SetVolume(float volume);
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    void SetLoop(bool value) { loop = value; }
    void SetMute(bool value) { mute = value; }

    // Starts the clip from the position set with SetTime since the last Play or Stop, else
    // from 0. Without a clip nothing starts.
    void Play();
    // Stops the clip and every one-shot; the position goes back to 0.
    void Stop();
    // Holds the clip and the one-shots where they are.
    void Pause();
    // Resumes after Pause; does nothing to a source that was not paused.
    void UnPause();
    // Plays `clip` once on its own voice at volume() * volumeScale, leaving clip() alone.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // The clip or a one-shot is sounding (false while paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Playback position of the clip, seconds.
    float time() const;
    // Moves the clip's position (clamped into the clip); the next Play starts there.
    void SetTime(float seconds);
    // Playback position of the clip, in clip frames.
    double timeSamples() const { return main_.frame; }
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioMixer;
    // Mixes `frames` output frames at `outputRate` into `out` (interleaved stereo, added to what
    // is there), or only advances the positions when `out` is null.
    void Render(float* out, int frames, int outputRate, float masterGain);

    float volume_ = 1.0f;  // field "volume", 0..1
    float pitch_ = 1.0f;   // field "pitch", playback rate 0..3
    std::shared_ptr<AudioClip> clip_;
    AudioVoice main_;
    std::vector<AudioVoice> oneShots_;
    bool playing_ = false;  // the clip voice runs (it may be paused)
    bool paused_ = false;
    bool seekPending_ = false;  // SetTime since the last Play or Stop: Play keeps the position
    bool registered_ = false;
};

}  // namespace engine
