// The off-screen back-end: no window and no drawing, except that a saved frame is rasterised in
// software from the last draw list.
#pragma once

#include "engine/backend/Backend.h"
#include "engine/render/SoftwareRaster.h"

namespace engine {

class HeadlessBackend final : public Backend {
  public:
    HeadlessBackend(int width, int height);

    bool headless() const override { return true; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    BackendEvents PollEvents() override;
    void Draw(const DrawList& list) override;
    bool SaveFrame(const std::filesystem::path& png, std::string& error) override;
    // Fixed 1/60 s steps and the silent, time-accurate output: runs are deterministic.
    std::unique_ptr<Clock> CreateClock() override;
    std::unique_ptr<AudioOutput> OpenAudio() override;

    // The last frame rasterised (tests read pixels back); drawn on demand.
    const Image& RenderFrame();

  private:
    int width_, height_;
    DrawList last_;
    bool hasFrame_ = false;
    SoftwareRaster raster_;
    Image frame_;
};

}  // namespace engine
