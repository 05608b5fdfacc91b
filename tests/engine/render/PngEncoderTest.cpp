// The plain PNG encoder: what it writes decodes back to the same pixels with a real decoder.
#include "engine/render/PngEncoder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backend/Backend.h"
#include "engine/storage/Files.h"
#include "../storage/TempFolder.h"

namespace engine {
namespace {

TEST(PngEncoderTest, DecodesBackToTheSamePixels) {
    InstallOffscreenServices();
    engine::testing::TempFolder tmp;
    const std::filesystem::path& dir = tmp.path();
    struct Case {
        int width, height;
    };
    // 1x1, odd sizes, and one larger than a stored deflate block (65535 bytes).
    for (const Case c : {Case{1, 1}, Case{3, 5}, Case{200, 120}}) {
        Image img = Image::Filled(c.width, c.height, Color(0, 0, 0, 0));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                std::uint8_t* p = img.at(x, y);
                p[0] = static_cast<std::uint8_t>(x * 7);
                p[1] = static_cast<std::uint8_t>(y * 13);
                p[2] = static_cast<std::uint8_t>(x + y);
                p[3] = static_cast<std::uint8_t>(255 - (x * y) % 256);
            }
        const auto file = dir / ("img-" + std::to_string(c.width) + ".png");
        ASSERT_TRUE(WriteFileAtomic(file, EncodePng(img)));
        Image back;
        std::string error;
        ASSERT_TRUE(ImageIO::codec()->Decode(file, back, error)) << error;
        ASSERT_EQ(back.width, c.width);
        ASSERT_EQ(back.height, c.height);
        EXPECT_EQ(back.rgba, img.rgba) << c.width << "x" << c.height;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
