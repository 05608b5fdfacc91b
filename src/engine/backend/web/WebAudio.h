// The browser's sound output: each frame's mix is queued as a Web Audio buffer just ahead of
// the audio clock. Until the first touch (browsers keep the audio context suspended before it)
// and while the page is hidden, the output moves sources at the pace of real time in silence.
#pragma once

#include "engine/audio/AudioSystem.h"

namespace engine {

class WebAudio final : public AudioOutput {
  public:
    // Sound kept queued ahead of the speaker, and the most ever queued.
    static constexpr double kLatencySeconds = 0.06;
    static constexpr double kMaxQueueSeconds = 0.25;

    WebAudio();

    std::string_view name() const override { return "web"; }
    int sampleRate() const override { return rate_; }
    int FramesToMix(double realDeltaSeconds) override;
    bool wantsSamples() const override { return playing_; }
    void Submit(const float* stereo, int frames) override;

  private:
    int rate_ = 44100;
    bool playing_ = false;  // the context runs: samples are heard
    double pending_ = 0;    // silent pacing: frames owed but not yet whole
};

}  // namespace engine
