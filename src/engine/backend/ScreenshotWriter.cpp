// Periodic frame capture to numbered PNG files.
#include "engine/backend/ScreenshotWriter.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/backend/Backend.h"
#include "engine/core/Log.h"

namespace engine {

ScreenshotWriter::ScreenshotWriter(std::filesystem::path dir, int everyFrames)
    : dir_(std::move(dir)), every_(std::max(everyFrames, 1)) {}

std::string ScreenshotWriter::FileName(int frameCount) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", std::max(frameCount, 0));
    return name;
}

std::filesystem::path ScreenshotWriter::MaybeScreenshot(Backend& backend, int frameCount) {
    if (frameCount <= 0 || frameCount % every_ != 0) return {};
    if (!dirMade_) {
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        if (ec) {
            Log::Error("[Screenshot] cannot create " + dir_.string() + ": " + ec.message());
            return {};
        }
        dirMade_ = true;
    }
    const std::filesystem::path file = dir_ / FileName(frameCount);
    std::string error;
    if (!backend.SaveFrame(file, error)) {
        Log::Error("[Screenshot] cannot write " + file.string() + ": " + error);
        return {};
    }
    ++written_;
    return file;
}

}  // namespace engine
