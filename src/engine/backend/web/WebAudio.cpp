// Web Audio queueing for the mixer's output (the page side is pw.audio in pw-runtime.js).
#include "engine/backend/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// clang-format off
EM_JS(int, pw_js_audio_rate, (), { return Module.pw.audioRate(); });
EM_JS(int, pw_js_audio_running, (), { return Module.pw.audioRunning() ? 1 : 0; });
EM_JS(double, pw_js_audio_queued, (), { return Module.pw.audioQueuedSeconds(); });
EM_JS(void, pw_js_audio_submit, (const float* stereo, int frames), {
    Module.pw.audioSubmit(stereo >> 2, frames);
});
// clang-format on

namespace engine {

WebAudio::WebAudio() : rate_(std::max(pw_js_audio_rate(), 8000)) {}

int WebAudio::FramesToMix(double realDeltaSeconds) {
    playing_ = pw_js_audio_running() != 0;
    if (!playing_) {
        // No sound can be heard yet: keep time like a device would.
        if (realDeltaSeconds <= 0) return 0;
        pending_ += realDeltaSeconds * rate_;
        const double whole = std::floor(pending_ + 1e-6);
        pending_ = std::max(0.0, pending_ - whole);
        return static_cast<int>(whole);
    }
    pending_ = 0;
    // Enough to cover one and a half frames, at least the latency, never more than the cap.
    const double queued = std::max(0.0, pw_js_audio_queued());
    const double target =
        std::min(kMaxQueueSeconds, std::max(kLatencySeconds, realDeltaSeconds * 1.5));
    const double missing = target - queued;
    return missing > 0 ? static_cast<int>(std::ceil(missing * rate_)) : 0;
}

void WebAudio::Submit(const float* stereo, int frames) {
    if (playing_ && frames > 0) pw_js_audio_submit(stereo, frames);
}

}  // namespace engine
