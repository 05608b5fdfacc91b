// The desktop audio output: an SDL2 audio device fed from the main thread through SDL's queue.
//
// Each frame the world's AudioSystem asks how many frames fit and mixes exactly those, keeping
// about kLatencySeconds of sound queued ahead of the speaker. Source positions move by what the
// device really accepted: if the device stops consuming, the queue stays full and nothing
// moves, which is what the music start-up watchdog needs to see.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioSystem.h"

struct SDL_Thread;

namespace engine {

class SdlAudio final : public AudioOutput {
  public:
    static constexpr double kLatencySeconds = 0.05;
    // The queue never holds more than this, whatever the frame time.
    static constexpr double kMaxQueueSeconds = 0.2;

    // Opens the default output device (stereo float, 44100 Hz asked for; the device may pick
    // another rate) on a thread of its own, since finding a device can take a tenth of a
    // second and the window's first frame need not wait for it. Until the device is open no
    // frames are taken (sources hold their places); without a usable device there is one
    // warning in the log and the output takes frames at the pace of real time, as the null one.
    static std::unique_ptr<SdlAudio> Open();
    // Waits until the device is open or known to be missing; true when it is open.
    bool WaitUntilOpened();
    // SDL keeps its hints and subsystem counts unguarded, so the opening thread holds off while
    // a window is being opened on the main thread (SdlBackend says when one starts and ends).
    static void WindowOpening(bool opening);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::string_view name() const override { return "sdl"; }
    int sampleRate() const override { return rate_.load(std::memory_order_acquire); }
    int FramesToMix(double realDeltaSeconds) override;
    bool wantsSamples() const override { return state_.load() != State::Missing; }
    void Submit(const float* stereo, int frames) override;

    // Frames to add so that `queuedFrames` reaches the target fill for a frame of
    // `realDeltaSeconds` (enough to cover one and a half frames, at least kLatencySeconds).
    static int FramesToQueue(int queuedFrames, int rate, double realDeltaSeconds);

  private:
    enum class State { Opening, Open, Missing };
    SdlAudio() = default;
    void OpenDevice();  // on opener_

    // An SDL thread, so SDL frees what it keeps per thread (its error text) when it ends.
    SDL_Thread* opener_ = nullptr;
    std::atomic<State> state_{State::Opening};
    std::uint32_t device_ = 0;  // written by the opener before state_ turns Open
    std::atomic<int> rate_{44100};
    bool ownsSubsystem_ = false;
    bool queueWarned_ = false;
    double pending_ = 0;  // without a device: frames owed but not yet whole
};

}  // namespace engine
