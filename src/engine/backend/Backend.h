// The narrow interface every back-end implements: a surface that draws one DrawList per frame,
// pointer/key/window events, saving a frame, and the platform services the engine reaches only
// through it (clock, audio output, URL opener, file syncing, vibration).
//
// How the app loop uses it (one frame per iteration):
//
//     auto backend = engine::CreateBackend(headless, 540, 960);  // null (error logged) on failure
//     engine::World world(backend->CreateClock());
//     engine::ConnectBackend(*backend, world);         // audio, vibration, URLs, file syncing
//     engine::RenderSystem render(world);              // builds the draw list in the render phase
//     while (running) {
//         engine::BackendEvents ev = backend->PollEvents();  // pointer events go to InputFeed
//         if (ev.quit) { world.SendApplicationQuit(); break; }
//         ...pause and focus callbacks from ev...
//         world.Step();
//         backend->Draw(render.drawList());                  // presents (vsync on the window)
//     }
//
// A browser drives frames itself: there the loop body runs from its frame callback (see
// Backend::RunFrames).
//
// Creating a back-end also installs the image codec and the font service of the engine layer
// (ImageIO::SetCodec, FontService::Install) and sets Screen's size to the drawable view.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"

namespace engine {

// What happened to the app since the previous poll. Pointer events are not here: they are fed
// to InputFeed directly (pixels, bottom-left origin of the view).
struct BackendEvents {
    bool quit = false;         // the window was closed (or the system asked the app to quit)
    bool minimized = false;    // went to the background: OnApplicationPause(true)
    bool restored = false;     // came back: OnApplicationPause(false)
    bool focusLost = false;    // OnApplicationFocus(false)
    bool focusGained = false;  // OnApplicationFocus(true)
    bool resized = false;      // the view changed size (Screen already holds the new size)
    // Keys pressed, by SDL key name ("O", "Escape", "F1", "Space"...), in order.
    std::vector<std::string> keysPressed;
};

class Backend {
  public:
    virtual ~Backend() = default;

    // True for the off-screen back-end (no window, nothing drawn unless a frame is saved).
    virtual bool headless() const = 0;
    // The view's size in pixels (what Screen reports).
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Feeds pointer events to InputFeed and reports app events.
    virtual BackendEvents PollEvents() = 0;
    // Draws (or, headless, keeps) the frame.
    virtual void Draw(const DrawList& list) = 0;
    // Writes the last drawn frame as a PNG of the view's size; false with a reason on failure.
    virtual bool SaveFrame(const std::filesystem::path& png, std::string& error) = 0;

    // --- platform services -------------------------------------------------------------------
    // The clock the world runs on: fixed simulated steps off-screen, real time elsewhere.
    virtual std::unique_ptr<Clock> CreateClock() = 0;
    // The sound device, or null when there is none (the world then keeps the null output,
    // which moves sources at the pace of real time without sound).
    virtual std::unique_ptr<AudioOutput> OpenAudio() = 0;
    // The vibration motor, or null to keep the logged stand-in.
    virtual std::unique_ptr<VibrationDevice> CreateVibration() { return nullptr; }
    // Whether OpenUrl reaches a real opener (otherwise addresses are only logged).
    virtual bool opensUrls() const { return false; }
    // Hands an address that passed Url's checks to the platform; false with a reason.
    virtual bool OpenUrl(const std::string& url, std::string& error);
    // A file in the data folder was replaced or removed. Storage that is not durable by itself
    // (the browser's) persists it from here; a disk needs nothing.
    virtual void FileChanged(const std::filesystem::path&) {}
    // Persists everything still pending now (the page is being hidden or the app quits).
    virtual void FlushFiles() {}
    // Whether content comes in packs fetched after start-up (see ContentPacks); a platform
    // with all content on disk has none.
    virtual bool fetchesPacks() const { return false; }
    // Fetches and installs pack `name`, then calls `done` (outside the call); a name without a
    // pack is done at once with success.
    virtual void FetchPack(const std::string& name,
                           std::function<void(bool ok, const std::string& error)> done);
    // Whether the platform painted the game's splash before the first frame (see
    // Application::splashSeconds), and for how many seconds it has been on screen now.
    virtual bool paintsSplash() const { return false; }
    virtual double splashSeconds() const { return 0; }

    // Opens what start-up waits for longest, the desktop's window and its GL renderer, on a
    // back-end made by CreateBackend(..., false); false (error logged) when it cannot. Nothing
    // else in the back-end needs it, and it touches neither the world nor Screen, so the game can
    // load on another thread meanwhile (PollEvents then brings Screen to the window's view).
    virtual bool Open() { return true; }

    // --- driving frames ------------------------------------------------------------------------
    // Runs `frame` until it returns false, then `finish` once. Desktop and off-screen back-ends
    // loop here; a browser back-end returns at once and calls `frame` from its animation
    // callback (and `finish` when the page goes away), so both and what they capture must
    // outlive this call there (see drivesFramesItself()).
    virtual void RunFrames(std::function<bool()> frame, std::function<void()> finish);
    // True when RunFrames returns before the frames have run (the page keeps running them).
    virtual bool drivesFramesItself() const { return false; }
};

// The off-screen back-end, or the platform's window (SDL2 on the desktop, the page's canvas in
// a browser). Null with an error in the log when the window cannot be opened or is not built in.
// With `open` false the window is left for Backend::Open, and Screen already holds the view a
// window of that size will have.
std::unique_ptr<Backend> CreateBackend(bool headless, int width = 540, int height = 960,
                                       bool open = true);

// Connects the back-end's services to the engine for `world`: the audio output, the vibration
// device, the URL opener, the file-change hook and the pack fetcher. The back-end must outlive the
// world.
void ConnectBackend(Backend& backend, World& world);
// Undoes ConnectBackend's global hooks (URL opener, file-change hook, pack fetcher) before the
// back-end goes.
void DisconnectBackend();

// Installs the off-screen image codec and font service without a back-end (tests and tools
// that decode sprites or draw text).
void InstallOffscreenServices();

}  // namespace engine
