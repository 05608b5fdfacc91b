// Saves the back-end's frame every N frames as DIR/frame_000120.png.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Backend;

class ScreenshotWriter {
  public:
    // An interval below one frame is taken as every frame.
    ScreenshotWriter(std::filesystem::path dir, int everyFrames);

    // Saves the frame when `frameCount` is a multiple of the interval. Returns the file written,
    // or an empty path (not this frame, or the write failed: an error line says why).
    std::filesystem::path MaybeScreenshot(Backend& backend, int frameCount);

    // "frame_000120.png" for frame 120.
    static std::string FileName(int frameCount);
    int written() const { return written_; }

  private:
    std::filesystem::path dir_;
    int every_;
    int written_ = 0;
    bool dirMade_ = false;
};

}  // namespace engine
