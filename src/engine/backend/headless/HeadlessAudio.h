// The headless audio output: no sound, but it takes samples at exactly the rate of real time, so
// source positions, clip ends and fades behave as on a device. Tests can stall it or listen in.
#pragma once

#include <vector>

#include "engine/audio/AudioSystem.h"

namespace engine {

class HeadlessAudio final : public AudioOutput {
  public:
    explicit HeadlessAudio(int sampleRate = 44100);

    std::string_view name() const override { return "headless"; }
    int sampleRate() const override { return rate_; }
    // Real seconds times the rate; fractions of a frame carry over to the next call.
    int FramesToMix(double realDeltaSeconds) override;
    bool wantsSamples() const override { return capture_; }
    void Submit(const float* stereo, int frames) override;

    // A stalled output takes nothing (a device that hangs): positions stand still.
    void SetStalled(bool stalled) { stalled_ = stalled; }
    bool stalled() const { return stalled_; }
    // Capturing mixes the samples and keeps them (interleaved stereo) for inspection.
    void SetCapture(bool capture) { capture_ = capture; }
    const std::vector<float>& captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }
    // Largest absolute sample captured so far.
    float peak() const;

  private:
    int rate_;
    double pending_ = 0;  // frames owed but not yet whole
    bool stalled_ = false;
    bool capture_ = false;
    std::vector<float> captured_;
};

}  // namespace engine
