// The output of a world without a sound device: nothing is heard, but it takes frames at the
// pace of real time, so source positions, clip ends and fades behave as on a device.
#pragma once

#include "engine/audio/AudioSystem.h"

namespace engine {

class NullAudio final : public AudioOutput {
  public:
    explicit NullAudio(int sampleRate = 44100);

    std::string_view name() const override { return "null"; }
    int sampleRate() const override { return rate_; }
    // Real seconds times the rate; fractions of a frame carry over to the next call.
    int FramesToMix(double realDeltaSeconds) override;
    bool wantsSamples() const override { return false; }
    void Submit(const float*, int) override {}

  private:
    int rate_;
    double pending_ = 0;  // frames owed but not yet whole
};

}  // namespace engine
