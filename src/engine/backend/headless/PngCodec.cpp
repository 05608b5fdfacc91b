// PNG decoding and encoding with libpng's simplified API: one call reads the header, one
// decodes into the caller's buffer in RGBA, whatever the file's colour type.
#include "engine/backend/headless/PngCodec.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// Sprites are small; a bigger side means a damaged or hostile file, whose pixels would need
// gigabytes.
constexpr png_uint_32 kMaxSide = 16384;  // pixels

// libpng's own words, made plain for the warning that names the file.
std::string Reason(const png_image& image) {
    const std::string message = image.message;
    if (message == "Not a PNG file") return "not a PNG file";
    if (message == "Read Error") return "the file ends early (damaged or cut short)";
    return "damaged PNG data (" + message + ")";
}

class PngCodec final : public ImageCodec {
  public:
    bool Decode(const std::filesystem::path& path, Image& out, std::string& error) override {
        // Opened here so that a missing or unreadable file says why, not a libpng message.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            // error_code, not strerror: this runs on several threads at once.
            error = "cannot open the file: " +
                    std::error_code(errno, std::generic_category()).message();
            return false;
        }
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        // On failure libpng frees the image itself; the file stays ours to close.
        const bool ok = Read(file, image, out, error);
        std::fclose(file);
        return ok;
    }

    bool WritePng(const std::filesystem::path& path, const Image& image,
                  std::string& error) override {
        if (image.empty()) {
            error = "the image is empty";
            return false;
        }
        if (image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
            error = "the image has fewer pixels than its size";
            return false;
        }
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(image.width);
        png.height = static_cast<png_uint_32>(image.height);
        png.format = PNG_FORMAT_RGBA;
        // libpng removes a half-written file when it fails.
        if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
            error = std::string("cannot write the PNG file: ") + png.message;
            return false;
        }
        return true;
    }

    bool decodesInParallel() const override { return true; }

  private:
    static bool Read(std::FILE* file, png_image& image, Image& out, std::string& error) {
        if (!png_image_begin_read_from_stdio(&image, file)) {
            error = Reason(image);
            return false;
        }
        if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
            image.height > kMaxSide) {
            error =
                "invalid size " + std::to_string(image.width) + "x" + std::to_string(image.height);
            png_image_free(&image);
            return false;
        }
        // Without a gamma chunk libpng would take 16-bit samples as linear light; painting
        // programs write them as sRGB, like 8-bit ones.
        image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
        image.format = PNG_FORMAT_RGBA;
        Image decoded;
        decoded.width = static_cast<int>(image.width);
        decoded.height = static_cast<int>(image.height);
        decoded.rgba.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
            error = Reason(image);
            return false;
        }
        out = std::move(decoded);
        return true;
    }
};

}  // namespace

std::shared_ptr<ImageCodec> MakePngCodec() {
    return std::make_shared<PngCodec>();
}

}  // namespace engine
