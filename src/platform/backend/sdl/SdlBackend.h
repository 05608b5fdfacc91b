// The desktop back-end: an SDL2 portrait window (resizable, high-DPI, vsync) that draws the draw
// list with SDL_Renderer, masks through off-screen passes, and feeds mouse input to InputFeed.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/backend/Backend.h"
#include "platform/render/SoftwareRaster.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlBackend final : public Backend {
  public:
    // Opens the window of `width` x `height` points; null with an error logged on failure.
    static std::unique_ptr<SdlBackend> Open(int width, int height);
    ~SdlBackend() override;

    bool headless() const override { return false; }
    int width() const override { return viewW_; }
    int height() const override { return viewH_; }
    BackendEvents PollEvents() override;
    void Draw(const DrawList& list) override;
    bool SaveFrame(const std::filesystem::path& png, std::string& error) override;
    // Real time, the default sound device (SdlAudio) and links opened by the desktop launcher.
    std::unique_ptr<Clock> CreateClock() override;
    std::unique_ptr<AudioOutput> OpenAudio() override;
    bool opensUrls() const override { return true; }
    bool OpenUrl(const std::string& url, std::string& error) override;

    // The view inside the drawable area: a 9:16 or taller area, centred with bars on the sides
    // when the window is wider. Pixels of the drawable, origin top left.
    struct ViewRect {
        int x = 0, y = 0, w = 1, h = 1;
    };
    static ViewRect FitView(int drawableW, int drawableH);

  private:
    SdlBackend() = default;
    struct Gpu;

    void UpdateView();
    bool EnsureTargets();
    void DrawGpu(const DrawList& list);
    void DrawSoftware(const DrawList& list);
    void ReleaseTextures();
    // Window points to view pixels, bottom-left origin; false when outside the view.
    bool ToView(int x, int y, float& vx, float& vy) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool ownsVideo_ = false;
    bool softwareFrames_ = false;  // masks need blend modes the renderer lacks: raster on the CPU
    ViewRect view_;
    int viewW_ = 1, viewH_ = 1;
    float pointScale_ = 1.0f;  // drawable pixels per window point
    bool pointerDown_ = false;
    bool minimized_ = false;

    SDL_Texture* frame_ = nullptr;    // the view, drawn first, then copied to the window
    SDL_Texture* scratch_ = nullptr;  // a masked run before the mask is applied
    SDL_Texture* maskTex_ = nullptr;  // coverage of one mask group
    SDL_Texture* softTex_ = nullptr;  // CPU-rastered frames
    int targetW_ = 0, targetH_ = 0;
    std::unique_ptr<Gpu> gpu_;

    SoftwareRaster raster_;
    Image softFrame_;
};

}  // namespace engine
