// SDL2 audio device in queue mode: opening, fill targets and submitting mixed frames.
#include "platform/backend/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace engine {

namespace {
constexpr int kBytesPerFrame = 2 * static_cast<int>(sizeof(float));
}

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Error(std::string("cannot start SDL audio: ") + SDL_GetError() +
                       "; the game runs without sound");
            return nullptr;
        }
        a->ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queue mode: the main thread pushes the mix
    SDL_AudioSpec have{};
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (a->device_ == 0) {
        Log::Error(std::string("cannot open an audio device: ") + SDL_GetError() +
                   "; the game runs without sound");
        return nullptr;
    }
    a->rate_ = have.freq > 0 ? have.freq : want.freq;
    SDL_PauseAudioDevice(a->device_, 0);
    Log::Info("[Audio] " +
              std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown") +
              " device at " + std::to_string(a->rate_) + " Hz");
    return a;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::FramesToQueue(int queuedFrames, int rate, double realDeltaSeconds) {
    const double seconds = std::min(
        std::max(kLatencySeconds, 1.5 * std::max(realDeltaSeconds, 0.0)), kMaxQueueSeconds);
    const int target = static_cast<int>(seconds * rate);
    return std::max(0, target - std::max(queuedFrames, 0));
}

int SdlAudio::FramesToMix(double realDeltaSeconds) {
    if (device_ == 0 || SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) return 0;
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
    return FramesToQueue(queued, rate_, realDeltaSeconds);
}

void SdlAudio::Submit(const float* stereo, int frames) {
    if (device_ == 0 || frames <= 0) return;
    if (SDL_QueueAudio(device_, stereo, static_cast<Uint32>(frames * kBytesPerFrame)) != 0 &&
        !queueWarned_) {
        queueWarned_ = true;  // once: a failing device would otherwise fill the log every frame
        Log::Warning(std::string("[Audio] cannot queue samples: ") + SDL_GetError());
    }
}

}  // namespace engine
