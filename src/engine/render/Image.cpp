// Image helpers, the installed codec and the PNG header reader.
#include "engine/render/Image.h"

#include <array>
#include <fstream>

namespace engine {
namespace {
std::shared_ptr<ImageCodec>& Codec() {
    static std::shared_ptr<ImageCodec> codec;
    return codec;
}

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}
}  // namespace

Color Image::ColorAt(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Image Image::Filled(int width, int height, Color color) {
    Image img;
    img.width = std::max(width, 0);
    img.height = std::max(height, 0);
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    const std::uint8_t px[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            img.rgba[i + c] = px[c];
    return img;
}

Image Image::Checker(int width, int height, int cell) {
    Image img = Filled(width, height, Color::black());
    cell = std::max(cell, 1);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (((x / cell) + (y / cell)) % 2 == 0) {
                std::uint8_t* p = img.at(x, y);
                p[0] = 255, p[1] = 0, p[2] = 255;
            }
    return img;
}

void ImageIO::SetCodec(std::shared_ptr<ImageCodec> codec) {
    Codec() = std::move(codec);
}

ImageCodec* ImageIO::codec() {
    return Codec().get();
}

bool ImageIO::ReadPngSize(const std::filesystem::path& path, int& width, int& height,
                          std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width (4), height (4).
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        !std::equal(std::begin(kSignature), std::end(kSignature), head.begin()) ||
        head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') {
        error = path.string() + " is not a PNG file";
        return false;
    }
    auto be32 = [&](size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // Sprites are small; a huge or zero size means a damaged header.
    constexpr std::uint32_t kMaxSide = 16384;  // pixels
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        error =
            path.string() + " has an invalid size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace engine
