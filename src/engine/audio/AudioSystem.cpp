// Per-world audio systems, their frame tick and the source registry.
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Entry {
    World* world = nullptr;
    std::unique_ptr<AudioSystem> system;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

Entry* FindEntry(const World* world) {
    for (Entry& e : Entries())
        if (e.world == world) return &e;
    return nullptr;
}

// One mix never covers more than this, so a long stall cannot ask for a huge buffer.
constexpr double kMaxMixSeconds = 0.5;
// Frames mixed per pass (the buffer size).
constexpr int kChunkFrames = 1024;

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output) : output_(std::move(output)) {}
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Install(World& world, std::unique_ptr<AudioOutput> output) {
    if (!output) output = std::make_unique<NullAudio>();
    if (Entry* e = FindEntry(&world)) {
        e->system->output_ = std::move(output);
        return *e->system;
    }
    RegisterStaticReset(&ResetWorld);
    Entries().push_back(
        Entry{&world, std::unique_ptr<AudioSystem>(new AudioSystem(std::move(output)))});
    World* w = &world;
    world.AddServiceTick([w] {
        if (AudioSystem* s = Find(w)) s->Tick(w->unscaledDeltaTime());
    });
    return *Entries().back().system;
}

AudioSystem& AudioSystem::Of(World& world) {
    if (AudioSystem* s = Find(&world)) return *s;
    return Install(world, nullptr);
}

AudioSystem& AudioSystem::Current() {
    World* w = World::current();
    if (!w) throw std::logic_error("no world exists: create an engine::World first");
    return Of(*w);
}

AudioSystem* AudioSystem::Find(const World* world) {
    Entry* e = FindEntry(world);
    return e ? e->system.get() : nullptr;
}

void AudioSystem::ResetWorld() {
    // Runs while a world is torn down (after its objects are gone): its system goes with it.
    World* w = World::current();
    std::erase_if(Entries(), [w](const Entry& e) { return e.world == w; });
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::Add(AudioSource* source) {
    for (auto& r : sources_)
        if (r.get() == source) return;
    sources_.emplace_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    std::erase_if(sources_, [source](const Ref<AudioSource>& r) {
        return r.get() == source || r.get() == nullptr;
    });
}

std::vector<AudioSource*> AudioSystem::sources() const {
    std::vector<AudioSource*> out;
    for (auto& r : sources_)
        if (AudioSource* s = r.get()) out.push_back(s);
    return out;
}

int AudioSystem::playingCount() const {
    int n = 0;
    for (auto& r : sources_)
        if (AudioSource* s = r.get(); s && s->isPlaying()) ++n;
    return n;
}

void AudioSystem::Tick(double realDeltaSeconds) {
    const int rate = output_->sampleRate();
    int frames = output_->FramesToMix(realDeltaSeconds);
    frames = std::min(frames, static_cast<int>(rate * kMaxMixSeconds));
    if (frames <= 0) return;
    scratch_.clear();
    for (auto& r : sources_)
        if (AudioSource* s = r.get()) scratch_.push_back(s);
    const bool samples = output_->wantsSamples();
    if (samples) buffer_.resize(2 * static_cast<size_t>(kChunkFrames));
    for (int done = 0; done < frames;) {
        const int n = std::min(kChunkFrames, frames - done);
        AudioMixer::Mix(scratch_, samples ? buffer_.data() : nullptr, n, rate, masterVolume_);
        if (samples) output_->Submit(buffer_.data(), n);
        done += n;
    }
    framesMixed_ += frames;
}

}  // namespace engine
