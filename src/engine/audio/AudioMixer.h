// The mixer: sums the playing voices of every source into interleaved stereo float frames.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"

namespace engine {

class AudioMixer {
  public:
    // Renders `frames` output frames at `outputRate` (frames per second) into `out`
    // (interleaved stereo, overwritten), or only advances every position when `out` is null.
    // Sources that are inactive or disabled are skipped. Loud sums are limited smoothly so the
    // output never leaves -1..1.
    static void Mix(const std::vector<AudioSource*>& sources, float* out, int frames,
                    int outputRate, float masterVolume);

    // Adds one voice to `out` (or only advances it when `out` is null) for `frames` frames.
    // Mono clips play on both sides; clips with more than two channels play their first two.
    // Returns false when a voice that does not loop has reached the end of its clip.
    static bool RenderVoice(AudioVoice& voice, bool loop, float gain, float pitch, float* out,
                            int frames, int outputRate);

    // The limiter applied to every mixed sample: identity up to 0.75, then a soft knee that
    // approaches but never reaches 1.
    static float Limit(float sample);
};

}  // namespace engine
