// The desktop back-end: an SDL2 portrait window (resizable, high-DPI, vsync, the game's title and
// icon) that draws the draw list with SDL_Renderer (SdlBatcher) straight into the window, or into
// an off-screen frame for screenshots (masked runs go through scratch textures), and feeds mouse
// input and the back action to InputFeed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBatcher.h"
#include "engine/render/SoftwareRaster.h"

#include <SDL_render.h>

namespace engine {

class SdlBackend final : public Backend {
  public:
    // Opens the window of `width` x `height` points; null with an error logged on failure.
    // Refuses SDL's display-less video drivers ("offscreen", "dummy") unless SDL_VIDEODRIVER
    // names them: without a display the player gets a message pointing to --headless instead
    // of a game running where nobody can see it.
    static std::unique_ptr<SdlBackend> Open(int width, int height);
    // The back-end without its window yet (Open() makes it): Screen holds the view the window
    // will have, and the clock, the sound and the link opener already work.
    static std::unique_ptr<SdlBackend> Create(int width, int height);
    bool Open() override;
    ~SdlBackend() override;

    bool headless() const override { return false; }
    int width() const override { return viewW_; }
    int height() const override { return viewH_; }
    BackendEvents PollEvents() override;
    void Draw(const DrawList& list) override;
    // Reads back the frame of the last Draw; call it while that frame's list still lives (the
    // run loop saves right after drawing).
    bool SaveFrame(const std::filesystem::path& png, std::string& error) override;
    // Real time, the default sound device (SdlAudio) and links opened by the desktop launcher.
    std::unique_ptr<Clock> CreateClock() override;
    std::unique_ptr<AudioOutput> OpenAudio() override;
    bool opensUrls() const override { return true; }
    bool OpenUrl(const std::string& url, std::string& error) override;

    // What the window has done so far (diagnostics, the benchmark script and tests).
    struct Stats {
        long long framesDrawn = 0;    // frames presented
        long long framesSkipped = 0;  // Draw calls while minimised or hidden (nothing drawn)
        // Frames that needed the scratch and mask textures (a mask other than one rectangle or
        // disc showing what is inside it).
        long long offscreenFrames = 0;
        long long uploads = 0;  // sprite texture uploads (first use or a new version)
        int lastQuads = 0;      // quads in the last frame drawn
        int lastBatches = 0;    // geometry calls in the last frame drawn
    };
    const Stats& stats() const { return stats_; }
    bool fullscreen() const { return fullscreen_; }
    std::uint32_t windowId() const;
    bool minimized() const { return minimized_; }

    // The view inside the drawable area: the whole window when it is 9:16 or taller (a taller
    // window shows more of the scene above and below), centred with bars on the sides when
    // it is wider. Pixels of the drawable, origin top left.
    struct ViewRect {
        int x = 0, y = 0, w = 1, h = 1;
    };
    static ViewRect FitView(int drawableW, int drawableH);

  private:
    SdlBackend() = default;

    // Reads the view from the window; `publish` also hands it to Screen (not while Open runs
    // beside a loading thread: PollEvents does it then).
    void UpdateView(bool publish = true);
    bool OpenWindow();
    void ReleaseAudio();  // lets the sound device open (see SdlAudio::WindowOpening)
    void EnsureTargets();
    bool EnsureOffscreen();
    void SetIcon();
    void ToggleFullscreen();
    // Draws the list into `target` (null: the window's view); masked runs use the scratch and
    // mask textures, which only a texture target can composite.
    SdlBatcher::FrameStats DrawGpu(const DrawList& list, SDL_Texture* target);
    void DrawSoftware(const DrawList& list);
    void ReleaseTextures();
    // Window points to view pixels, bottom-left origin; false when outside the view.
    bool ToView(int x, int y, float& vx, float& vy) const;

    int requestedW_ = 0, requestedH_ = 0;  // window points asked for
    bool holdsAudio_ = false;              // the sound device waits for the window
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool ownsVideo_ = false;
    bool softwareFrames_ = false;  // masks need blend modes the renderer lacks: raster on the CPU
    ViewRect view_;
    int viewW_ = 1, viewH_ = 1;
    float pointScale_ = 1.0f;  // drawable pixels per window point
    bool pointerDown_ = false;
    bool minimized_ = false;  // minimised or hidden: nothing is drawn, PollEvents waits
    bool fullscreen_ = false;
    bool frameInTarget_ = false;  // the last frame was drawn into frame_ (else the window)
    bool barsCleared_ = false;    // this frame's window has bars beside the view (cleared black)
    bool softwareFrame_ = false;  // the last frame was rastered on the CPU (softFrame_)
    const DrawList* lastList_ = nullptr;  // for SaveFrame of a frame drawn into the window
    Stats stats_;
    double cpuAtWarmup_ = -1;
    // With PW_WINDOW_QUADS_FILE set, the textured quads of the last frame drawn are written to
    // that file when the window closes (texture size and the four window-pixel vertices of each),
    // so the benchmark's floor program (bench/window) draws exactly the same quads.
    void WriteQuads() const;
    bool recordQuads_ = false;
    std::string quadsFile_;
    std::vector<SdlBatcher::RecordedQuad> frameQuads_;
    SDL_Color lastClear_{0, 0, 0, 255};  // process CPU seconds when the warm-up frames were done

    SDL_Texture* frame_ = nullptr;    // a frame drawn again off-screen for a screenshot
    SDL_Texture* scratch_ = nullptr;  // a masked run before the mask is applied
    SDL_Texture* maskTex_ = nullptr;  // coverage of one mask group
    SDL_Texture* softTex_ = nullptr;  // CPU-rastered frames
    int targetW_ = 0, targetH_ = 0;
    int softW_ = 0, softH_ = 0;  // size of softTex_
    std::unique_ptr<SdlBatcher> batcher_;

    SoftwareRaster raster_;
    Image softFrame_;
};

}  // namespace engine
