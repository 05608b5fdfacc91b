// SDL2 audio device in queue mode: opening, fill targets and submitting mixed frames.
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kBytesPerFrame = 2 * static_cast<int>(sizeof(float));

// ALSA reports every step of a failed device search straight to stderr (eight lines on a
// machine without a sound card). Its lines go to the log file instead; the player gets the one
// warning below.
extern "C" void AlsaToLog(const char* file, int line, const char* function, int err,
                          const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Log::Info(std::string("[Audio] ALSA ") + (file ? file : "?") + ":" + std::to_string(line) +
              " (" + (function ? function : "?") + "): " + text +
              (err != 0 ? std::string(" (error ") + std::to_string(err) + ")" : ""));
}

struct WindowGate {
    std::mutex mutex;
    std::condition_variable changed;
    int opening = 0;  // windows being opened now
};

WindowGate& Gate() {
    static WindowGate gate;
    return gate;
}

void WaitWhileAWindowOpens() {
    WindowGate& g = Gate();
    std::unique_lock lock(g.mutex);
    g.changed.wait(lock, [&] { return g.opening == 0; });
}

void RouteAlsaMessagesToLog() {
    static bool done = false;
    if (done) return;
    done = true;
    // SDL loads ALSA itself, later; loading it first changes nothing but lets the handler be
    // set before the first message. The library stays loaded for the life of the process.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;  // no ALSA on this machine: nothing to quieten
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&AlsaToLog);
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    a->opener_ = SDL_CreateThread(
        [](void* self) {
            WaitWhileAWindowOpens();
            static_cast<SdlAudio*>(self)->OpenDevice();
            return 0;
        },
        "pw-audio-open", a.get());
    if (!a->opener_) a->OpenDevice();  // no thread: open it here
    return a;
}

void SdlAudio::WindowOpening(bool opening) {
    WindowGate& g = Gate();
    {
        std::lock_guard lock(g.mutex);
        g.opening = std::max(0, g.opening + (opening ? 1 : -1));
    }
    g.changed.notify_all();
}

void SdlAudio::OpenDevice() {
    RouteAlsaMessagesToLog();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("no sound: cannot start SDL audio (") + SDL_GetError() +
                         "); the game goes on silent");
            state_.store(State::Missing);
            return;
        }
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queue mode: the main thread pushes the mix
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        Log::Warning(std::string("no sound: no audio device could be opened (") + SDL_GetError() +
                     "); the game goes on silent");
        state_.store(State::Missing);
        return;
    }
    rate_.store(have.freq > 0 ? have.freq : want.freq, std::memory_order_release);
    SDL_PauseAudioDevice(device_, 0);
    Log::Info("[Audio] " +
              std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown") +
              " device at " + std::to_string(rate_.load()) + " Hz");
    state_.store(State::Open);
}

bool SdlAudio::WaitUntilOpened() {
    if (opener_) SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
    return state_.load() == State::Open;
}

SdlAudio::~SdlAudio() {
    WaitUntilOpened();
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
    const State state = state_.load();
    if (state == State::Opening) return 0;
    if (state == State::Missing) {
        // Silent: real seconds times the rate, fractions of a frame carried over.
        if (realDeltaSeconds <= 0) return 0;
        pending_ += realDeltaSeconds * rate_.load();
        const double whole = std::floor(pending_ + 1e-6);
        pending_ = std::max(0.0, pending_ - whole);
        return static_cast<int>(whole);
    }
    if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) return 0;
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
    return FramesToQueue(queued, rate_, realDeltaSeconds);
}

void SdlAudio::Submit(const float* stereo, int frames) {
    if (state_.load() != State::Open || frames <= 0) return;
    if (SDL_QueueAudio(device_, stereo, static_cast<Uint32>(frames * kBytesPerFrame)) != 0 &&
        !queueWarned_) {
        queueWarned_ = true;  // once: a failing device would otherwise fill the log every frame
        Log::Warning(std::string("[Audio] cannot queue samples: ") + SDL_GetError());
    }
}

}  // namespace engine
