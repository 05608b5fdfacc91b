// Real-time frame counts for the silent output.
#include "engine/audio/NullAudio.h"

#include <algorithm>
#include <cmath>

namespace engine {

NullAudio::NullAudio(int sampleRate) : rate_(std::max(sampleRate, 1000)) {}

int NullAudio::FramesToMix(double realDeltaSeconds) {
    if (realDeltaSeconds <= 0) return 0;
    pending_ += realDeltaSeconds * rate_;
    // The small allowance keeps 1/60 s at 44100 Hz at exactly 735 frames despite rounding.
    const double whole = std::floor(pending_ + 1e-6);
    pending_ = std::max(0.0, pending_ - whole);
    return static_cast<int>(whole);
}

}  // namespace engine
