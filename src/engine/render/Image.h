// RGBA pixel images and the image codec the back-end installs (PNG decoding and encoding).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// 8-bit RGBA pixels, rows from the top, straight (not premultiplied) alpha.
struct Image {
    int width = 0;   // pixels
    int height = 0;  // pixels
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
    // The pixel as a colour (channels 0..1).
    Color ColorAt(int x, int y) const;

    static Image Filled(int width, int height, Color color);
    // The placeholder drawn for missing or broken art: magenta and black squares of `cell` pixels.
    static Image Checker(int width, int height, int cell = 10);
};

// Decodes and encodes image files. The engine layer has no decoder of its own: the back-end
// installs one (libpng on desktop and headless, the page's decoded images in the browser).
class ImageCodec {
  public:
    virtual ~ImageCodec() = default;
    // Decodes any supported file into RGBA; on failure returns false and says why in `error`.
    // A codec whose decodesInParallel() is true must allow calls from several threads at once
    // for different files (Textures::DecodeAhead relies on it); others are only called from
    // the main thread.
    virtual bool Decode(const std::filesystem::path& path, Image& out, std::string& error) = 0;
    virtual bool WritePng(const std::filesystem::path& path, const Image& image,
                          std::string& error) = 0;
    // Whether Decode may run on several threads at once.
    virtual bool decodesInParallel() const { return false; }
};

class ImageIO {
  public:
    // The codec stays installed until replaced (it outlives worlds); null removes it.
    static void SetCodec(std::shared_ptr<ImageCodec> codec);
    static ImageCodec* codec();

    // Reads the pixel size from a PNG file's header without decoding it. False (with a reason)
    // when the file is missing, unreadable or not a PNG.
    static bool ReadPngSize(const std::filesystem::path& path, int& width, int& height,
                            std::string& error);
};

}  // namespace engine
