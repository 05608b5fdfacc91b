// Off-screen back-end: keeps the last draw list and rasterises it only when a frame is saved.
#include "engine/backend/headless/HeadlessBackend.h"

#include <algorithm>

#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/core/World.h"
#include "engine/world2d/Screen.h"

namespace engine {

HeadlessBackend::HeadlessBackend(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    Screen::SetSize(width_, height_);
}

BackendEvents HeadlessBackend::PollEvents() {
    // No window: no events. Screen is reset with each world; keep it at this surface's size.
    if (Screen::width() != width_ || Screen::height() != height_) Screen::SetSize(width_, height_);
    return {};
}

void HeadlessBackend::Draw(const DrawList& list) {
    last_ = list;
    hasFrame_ = true;
}

const Image& HeadlessBackend::RenderFrame() {
    if (hasFrame_) {
        raster_.Draw(last_, frame_);
    } else {
        frame_ = Image::Filled(width_, height_, Color::black());
    }
    return frame_;
}

std::unique_ptr<Clock> HeadlessBackend::CreateClock() {
    return std::make_unique<HeadlessClock>();
}

std::unique_ptr<AudioOutput> HeadlessBackend::OpenAudio() {
    return std::make_unique<HeadlessAudio>();
}

bool HeadlessBackend::SaveFrame(const std::filesystem::path& png, std::string& error) {
    ImageCodec* codec = ImageIO::codec();
    if (!codec) {
        error = "no image encoder is installed";
        return false;
    }
    return codec->WritePng(png, RenderFrame(), error);
}

}  // namespace engine
