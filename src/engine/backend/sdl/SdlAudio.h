// The desktop audio output: an SDL2 audio device fed from the main thread through SDL's queue.
//
// Each frame the world's AudioSystem asks how many frames fit and mixes exactly those, keeping
// about kLatencySeconds of sound queued ahead of the speaker. Source positions move by what the
// device really accepted: if the device stops consuming, the queue stays full and nothing
// moves, which is what the music start-up watchdog needs to see.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioSystem.h"

namespace engine {

class SdlAudio final : public AudioOutput {
  public:
    static constexpr double kLatencySeconds = 0.05;
    // The queue never holds more than this, whatever the frame time.
    static constexpr double kMaxQueueSeconds = 0.2;

    // Opens the default output device (stereo float, 44100 Hz asked for; the device may pick
    // another rate). Null with an error in the log when there is no usable device.
    static std::unique_ptr<SdlAudio> Open();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::string_view name() const override { return "sdl"; }
    int sampleRate() const override { return rate_; }
    int FramesToMix(double realDeltaSeconds) override;
    bool wantsSamples() const override { return true; }
    void Submit(const float* stereo, int frames) override;

    // Frames to add so that `queuedFrames` reaches the target fill for a frame of
    // `realDeltaSeconds` (enough to cover one and a half frames, at least kLatencySeconds).
    static int FramesToQueue(int queuedFrames, int rate, double realDeltaSeconds);

  private:
    SdlAudio() = default;
    std::uint32_t device_ = 0;
    int rate_ = 44100;
    bool ownsSubsystem_ = false;
    bool queueWarned_ = false;
};

}  // namespace engine
