// The narrow interface every back-end implements: a surface that draws one DrawList per frame,
// pointer/key/window events, and writing the frame to PNG.
//
// How the app loop uses it (one frame per iteration):
//
//     auto backend = engine::CreateBackend(headless, 540, 960);  // null (error logged) on failure
//     engine::World world(...);
//     engine::RenderSystem render(world);              // builds the draw list in the render phase
//     engine::ScreenshotWriter shots(dir, everyNFrames);  // only with --screenshot DIR
//     while (running) {
//         engine::BackendEvents ev = backend->PollEvents();  // pointer events go to InputFeed
//         if (ev.quit) { world.SendApplicationQuit(); break; }
//         if (ev.minimized) world.SendApplicationPause(true);
//         if (ev.restored) world.SendApplicationPause(false);
//         if (ev.focusLost) world.SendApplicationFocus(false);
//         if (ev.focusGained) world.SendApplicationFocus(true);
//         world.Step();
//         backend->Draw(render.drawList());                  // presents (vsync on the window)
//         shots.MaybeScreenshot(*backend, world.frameCount());
//     }
//
// Creating a back-end also installs the image codec and the font service of the engine layer
// (ImageIO::SetCodec, FontService::Install) and sets Screen's size to the drawable view.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"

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
};

// The off-screen back-end, or the SDL2 window (portrait, resizable, high-DPI, vsync). Null with
// an error in the log when the window cannot be opened or SDL2 is not built in.
std::unique_ptr<Backend> CreateBackend(bool headless, int width = 540, int height = 960);

// Installs the off-screen image codec and font service without a back-end (tests and tools
// that decode sprites or draw text).
void InstallOffscreenServices();

}  // namespace engine
