// Voice rendering with linear interpolation, and the soft limiter of the mix.
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioMixer::Limit(float sample) {
    constexpr float kKnee = 0.75f;
    constexpr float kRoom = 1.0f - kKnee;
    const float mag = std::fabs(sample);
    if (mag <= kKnee) return sample;
    const float limited = kKnee + kRoom * std::tanh((mag - kKnee) / kRoom);
    return sample < 0 ? -limited : limited;
}

bool AudioMixer::RenderVoice(AudioVoice& voice, bool loop, float gain, float pitch, float* out,
                             int frames, int outputRate) {
    if (!voice.clip || outputRate <= 0) return false;
    // First heard now: decode it (a silent mix only moves the position and needs no samples).
    if (out && gain != 0.0f && !voice.clip->decoded()) voice.clip->Decode();
    const AudioClip& c = *voice.clip;
    const int n = c.sampleFrames();
    if (n <= 0) return false;
    const double step = static_cast<double>(std::max(pitch, 0.0f)) * c.frequency / outputRate;
    if (step <= 0 || frames <= 0) return true;  // pitch 0 holds the voice where it is
    const double length = n;
    const int ch = c.channels;
    const bool hasData = ch > 0 && c.samples.size() >= static_cast<size_t>(n) * ch;

    double pos = voice.frame;
    if (!out || !hasData || gain == 0.0f) {
        // Silent: only the position moves, in one step.
        pos += step * frames;
    } else {
        const float* s = c.samples.data();
        for (int i = 0; i < frames; ++i) {
            if (pos >= length) {
                if (!loop) break;
                pos -= length * std::floor(pos / length);
            }
            const int i0 = static_cast<int>(pos);
            int i1 = i0 + 1;
            if (i1 >= n) i1 = loop ? 0 : i0;
            const float frac = static_cast<float>(pos - i0);
            const float l0 = s[static_cast<size_t>(i0) * ch];
            const float l1 = s[static_cast<size_t>(i1) * ch];
            const float r0 = ch > 1 ? s[static_cast<size_t>(i0) * ch + 1] : l0;
            const float r1 = ch > 1 ? s[static_cast<size_t>(i1) * ch + 1] : l1;
            out[2 * i] += gain * (l0 + (l1 - l0) * frac);
            out[2 * i + 1] += gain * (r0 + (r1 - r0) * frac);
            pos += step;
        }
    }
    if (pos >= length) {
        if (!loop) {
            voice.frame = length;
            return false;
        }
        pos -= length * std::floor(pos / length);
    }
    voice.frame = pos;
    return true;
}

void AudioMixer::Mix(const std::vector<AudioSource*>& sources, float* out, int frames,
                     int outputRate, float masterVolume) {
    if (frames <= 0) return;
    if (out) std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    for (AudioSource* s : sources)
        if (s && s->isActiveAndEnabled()) s->Render(out, frames, outputRate, masterVolume);
    if (out)
        for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i)
            out[i] = Limit(out[i]);
}

}  // namespace engine
