// The audio device of a world: an output back-end, the registry of active sources and the mix
// that runs once per frame.
//
// The app installs the output it wants right after creating the world:
//     engine::AudioSystem::Install(world, backend->OpenAudio());   // ConnectBackend does it
// Without an install, the first source that becomes active gets the null output, so tests
// and tools need no set-up. Each frame, at the start (with the other services), the system asks
// its output how many frames it can take, mixes exactly that many and hands them over; every
// source position therefore moves by what the output really accepted.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"

namespace engine {

class World;

// A sink for mixed audio: a sound device, or the headless clock-driven stand-in.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual std::string_view name() const = 0;
    // Output frames per second.
    virtual int sampleRate() const = 0;
    // Frames the output takes this frame, given the real (unscaled) seconds since the last
    // frame. 0 when the device has no room (or is stalled): nothing moves then.
    virtual int FramesToMix(double realDeltaSeconds) = 0;
    // False when the output only needs the positions to move (no samples are mixed).
    virtual bool wantsSamples() const = 0;
    // `frames` interleaved stereo frames in -1..1 (only called when wantsSamples()).
    virtual void Submit(const float* stereo, int frames) = 0;
};

class AudioSystem {
  public:
    // Gives `world` this output (replacing an earlier one; active sources carry on) and
    // returns the world's system. A null output installs the null one.
    static AudioSystem& Install(World& world, std::unique_ptr<AudioOutput> output);
    // The system of `world`, made with the null output when none was installed.
    static AudioSystem& Of(World& world);
    // The system of the current world (throws std::logic_error without a world).
    static AudioSystem& Current();
    // The system of `world` if it has one.
    static AudioSystem* Find(const World* world);

    AudioOutput& output() { return *output_; }
    const AudioOutput& output() const { return *output_; }

    // Overall gain applied to every source, 0..1.
    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    // Sources that are active and enabled, in the order they became active.
    std::vector<AudioSource*> sources() const;
    // How many of them are sounding.
    int playingCount() const;
    // Output frames mixed since the system was made.
    std::int64_t framesMixed() const { return framesMixed_; }

    // Mixes and submits one frame's worth of audio (the world's service tick calls it).
    void Tick(double realDeltaSeconds);

    ~AudioSystem();

  private:
    friend class AudioSource;
    explicit AudioSystem(std::unique_ptr<AudioOutput> output);
    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    static void ResetWorld();

    std::unique_ptr<AudioOutput> output_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<AudioSource*> scratch_;
    std::vector<float> buffer_;
    float masterVolume_ = 1.0f;
    std::int64_t framesMixed_ = 0;
};

}  // namespace engine
