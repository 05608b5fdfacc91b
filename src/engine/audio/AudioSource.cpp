// Sound source playback state: the clip voice, one-shots, pause, seeking and registration.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
constexpr float kMaxPitch = 3.0f;
}

void AudioSource::Fields(FieldList<AudioSource>& f) {
    f.Add("clip", &AudioSource::clipId)
        .Add("playOnAwake", &AudioSource::playOnAwake)
        .Add("loop", &AudioSource::loop)
        .Add("volume", &AudioSource::volume_)
        .Add("pitch", &AudioSource::pitch_)
        .Add("mute", &AudioSource::mute);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    main_ = AudioVoice{clip_};
    playing_ = false;
    seekPending_ = false;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMaxPitch) : 1.0f;
}

void AudioSource::Play() {
    paused_ = false;
    if (!clip_) return;
    if (!seekPending_) main_.frame = 0;
    main_.clip = clip_;
    seekPending_ = false;
    playing_ = true;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    seekPending_ = false;
    main_.frame = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Warning("PlayOneShot was called with a null AudioClip.");
        return;
    }
    oneShots_.push_back(AudioVoice{std::move(clip), 0.0, std::max(volumeScale, 0.0f)});
}

bool AudioSource::isPlaying() const {
    return !paused_ && ((playing_ && clip_) || !oneShots_.empty());
}

float AudioSource::time() const {
    if (!clip_ || clip_->frequency <= 0) return 0;
    return static_cast<float>(main_.frame / clip_->frequency);
}

void AudioSource::SetTime(float seconds) {
    if (!clip_) return;
    const int n = clip_->sampleFrames();
    double frame = std::isfinite(seconds) ? static_cast<double>(seconds) * clip_->frequency : 0.0;
    main_.frame = std::clamp(frame, 0.0, std::max(0.0, n - 1.0));
    seekPending_ = true;
}

void AudioSource::Render(float* out, int frames, int outputRate, float masterGain) {
    if (paused_) return;
    const float gain = mute ? 0.0f : volume_ * masterGain;
    if (playing_ && clip_) {
        if (!AudioMixer::RenderVoice(main_, loop, gain, pitch_, out, frames, outputRate)) {
            // The clip ended: the source stops and rewinds, as after Stop.
            playing_ = false;
            seekPending_ = false;
            main_.frame = 0;
        }
    }
    std::erase_if(oneShots_, [&](AudioVoice& v) {
        return !AudioMixer::RenderVoice(v, false, gain * v.gain, pitch_, out, frames, outputRate);
    });
}

void AudioSource::Awake() {
    if (!clip_ && !clipId.empty()) {
        clip_ = Resources::LoadAudioClip(clipId.id);
        if (!clip_)
            Log::Warning("[AudioSource] " + gameObject()->path() + ": no audio clip '" + clipId.id +
                         "'");
        main_ = AudioVoice{clip_};
    }
    SetVolume(volume_);
    SetPitch(pitch_);
}

void AudioSource::OnEnable() {
    if (World* w = gameObject()->world()) {
        AudioSystem::Of(*w).Add(this);
        registered_ = true;
    }
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    // A source that leaves the scene falls silent, as a device voice would be released.
    Stop();
    if (registered_)
        if (AudioSystem* s = AudioSystem::Find(gameObject()->world())) s->Remove(this);
    registered_ = false;
}

void AudioSource::OnDestroy() {
    if (registered_)
        if (AudioSystem* s = AudioSystem::Find(gameObject()->world())) s->Remove(this);
    registered_ = false;
}

}  // namespace engine

PW_REGISTER_COMPONENT(engine::AudioSource);
