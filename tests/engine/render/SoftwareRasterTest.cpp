// CPU raster: clearing, texture sampling and orientation, tint and blending, clips, text.
#include "engine/render/SoftwareRaster.h"

#include <gtest/gtest.h>

#include "engine/backend/Backend.h"

namespace engine {
namespace {

class SoftwareRasterTest : public ::testing::Test {
  protected:
    void SetUp() override { list.SetView(100, 50, {}, {0, 0, 1, 1}); }  // world = screen pixels
    // Colour at a screen pixel (bottom-left origin).
    Color At(int x, int y) const { return img.ColorAt(x, img.height - 1 - y); }
    void Draw() { raster.Draw(list, img); }

    DrawList list;
    SoftwareRaster raster;
    Image img;
};

TEST_F(SoftwareRasterTest, ClearsToTheListColourAtItsSize) {
    Draw();
    EXPECT_EQ(img.width, 100);
    EXPECT_EQ(img.height, 50);
    EXPECT_EQ(At(0, 0), (Color{0, 0, 1, 1}));
    EXPECT_EQ(At(99, 49), (Color{0, 0, 1, 1}));
}

TEST_F(SoftwareRasterTest, TextureRowsRunFromTheTopAndColumnsFromTheLeft) {
    // 2x2 texture: top row red, green; bottom row white, black.
    Image tex = Image::Filled(2, 2, Color::white());
    auto set = [&](int x, int y, Color c) {
        std::uint8_t* p = tex.at(x, y);
        p[0] = static_cast<std::uint8_t>(c.r * 255), p[1] = static_cast<std::uint8_t>(c.g * 255);
        p[2] = static_cast<std::uint8_t>(c.b * 255), p[3] = 255;
    };
    set(0, 0, {1, 0, 0}), set(1, 0, {0, 1, 0}), set(0, 1, {1, 1, 1}), set(1, 1, {0, 0, 0});
    const TextureId id = Textures::FromImage("test/quad", tex);
    list.PushQuad(id, Affine2{40, 0, 0, 40, 10, 5}, {0, 0, 2, 2}, Color::white());
    Draw();
    EXPECT_EQ(At(15, 40), (Color{1, 0, 0, 1}));  // top left
    EXPECT_EQ(At(45, 40), (Color{0, 1, 0, 1}));  // top right
    EXPECT_EQ(At(15, 8), (Color{1, 1, 1, 1}));   // bottom left
    EXPECT_EQ(At(45, 8), (Color{0, 0, 0, 1}));   // bottom right
    EXPECT_EQ(At(55, 25), (Color{0, 0, 1, 1}));  // outside the quad
}

TEST_F(SoftwareRasterTest, TintMultipliesAndAlphaBlendsOverTheFrame) {
    list.PushQuad(Textures::kWhite, Affine2{50, 0, 0, 50, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 0.5f});
    Draw();
    const Color c = At(10, 10);
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.b, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 1.0f, 0.01f);
}

TEST_F(SoftwareRasterTest, WorldCommandsGoThroughTheViewAndScreenCommandsDoNot) {
    list.SetView(100, 50, Affine2{10, 0, 0, 10, 50, 25}, Color::black());  // 10 px per unit
    list.PushQuad(Textures::kWhite, Affine2::Translate(-0.5f, -0.5f), {0, 0, 1, 1}, {1, 0, 0, 1});
    list.PushQuad(Textures::kWhite, Affine2{10, 0, 0, 10, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 1},
                  DrawSpace::Screen);
    Draw();
    EXPECT_EQ(At(50, 25), (Color{1, 0, 0, 1}));
    EXPECT_EQ(At(56, 25), Color::black());
    EXPECT_EQ(At(5, 5), (Color{0, 1, 0, 1}));
}

TEST_F(SoftwareRasterTest, ClipRectLimitsDrawing) {
    DrawCommand& c = list.PushQuad(Textures::kWhite, Affine2{100, 0, 0, 50, 0, 0}, {0, 0, 1, 1},
                                   {1, 0, 0, 1}, DrawSpace::Screen);
    c.clip = list.AddClip({20, 10, 30, 20});
    Draw();
    EXPECT_EQ(At(25, 15), (Color{1, 0, 0, 1}));
    EXPECT_EQ(At(49, 29), (Color{1, 0, 0, 1}));
    EXPECT_EQ(At(51, 15), (Color{0, 0, 1, 1}));
    EXPECT_EQ(At(25, 31), (Color{0, 0, 1, 1}));
}

TEST_F(SoftwareRasterTest, TextIsDrawnInsideItsBoxWithItsColour) {
    InstallOffscreenServices();
    list.SetView(200, 60, {}, Color::black());
    TextRun run;
    run.utf8 = "Héllo";
    run.fontSize = 30;
    run.color = {1, 1, 0, 1};
    run.box = {100, 0, 100, 60};
    run.align = HorizontalAlign::Center;
    run.verticalAlign = VerticalAlign::Middle;
    list.PushText(run);
    Draw();
    int lit = 0, litOutside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color c = At(x, y);
            if (c.r > 0.5f && c.b < 0.2f) (x >= 100 ? lit : litOutside)++;
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(litOutside, 0);
    EXPECT_GT(FontService::MeasureText("Héllo", 30).x, FontService::MeasureText("Hé", 30).x);
}

TEST_F(SoftwareRasterTest, DegenerateAndOffscreenQuadsAreSkipped) {
    list.PushQuad(Textures::kWhite, Affine2{0, 0, 0, 0, 10, 10}, {0, 0, 1, 1}, {1, 0, 0, 1});
    list.PushQuad(Textures::kWhite, Affine2{10, 0, 0, 10, -500, 900}, {0, 0, 1, 1}, {1, 0, 0, 1});
    list.PushQuad(12345, Affine2{10, 0, 0, 10, 0, 0}, {0, 0, 1, 1}, Color::white());  // unknown id
    Draw();
    EXPECT_EQ(At(10, 10), (Color{0, 0, 1, 1}));
    EXPECT_EQ(At(5, 5), (Color{1, 0, 1, 1}));  // unknown texture: the magenta checker
}

}  // namespace
}  // namespace engine
