// Clock-driven frame counts for the headless audio output, and its optional capture.
#include "engine/backend/headless/HeadlessAudio.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A capture keeps at most this much audio (stereo frames), dropping the oldest first.
constexpr size_t kMaxCapturedFrames = 44100 * 60;
}  // namespace

HeadlessAudio::HeadlessAudio(int sampleRate) : rate_(std::max(sampleRate, 1000)) {}

int HeadlessAudio::FramesToMix(double realDeltaSeconds) {
    if (stalled_ || realDeltaSeconds <= 0) return 0;
    pending_ += realDeltaSeconds * rate_;
    // The small allowance keeps 1/60 s at 44100 Hz at exactly 735 frames despite rounding.
    const double whole = std::floor(pending_ + 1e-6);
    pending_ = std::max(0.0, pending_ - whole);
    return static_cast<int>(whole);
}

void HeadlessAudio::Submit(const float* stereo, int frames) {
    if (!capture_ || frames <= 0) return;
    captured_.insert(captured_.end(), stereo, stereo + 2 * static_cast<size_t>(frames));
    if (captured_.size() > 2 * kMaxCapturedFrames)
        captured_.erase(captured_.begin(),
                        captured_.begin() +
                            static_cast<std::ptrdiff_t>(captured_.size() - 2 * kMaxCapturedFrames));
}

float HeadlessAudio::peak() const {
    float p = 0;
    for (float s : captured_)
        p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace engine
