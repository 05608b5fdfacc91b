// Sprite registry: baked sandbox art, settings files, placeholders for missing or broken art.
#include "../storage/TempFolder.h"
#include "platform/render/Sprite.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/backend/Backend.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {
namespace {

// Checks how a sprite id is turned into a shared sprite record and, through its texture, into
// pixels. Tests point the registry at a temporary folder, write image or settings files there,
// then call Get and compare size, pivot and log output. The answer for an id is cached, so files
// have to be in place before the first Get unless a test is about late arrival. The second half
// covers 1x, 2x and 3x bakes: more pixels at the same world size, chosen from the screen's pixel
// density.
class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallOffscreenServices();
        dir = tmp.path();
        // An ofstream does not create folders, so without this the writes under "sprites/" would
        // fail with no message.
        std::filesystem::create_directories(dir / "sprites");
    }
    void WriteFile(const std::string& rel, const std::string& bytes) {
        // Binary mode keeps the \r\n and \n bytes of the PNG signature unchanged on each platform.
        // The temporary stream closes at the end of the statement, so the bytes are on disk when
        // the call returns.
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    engine::testing::TempFolder tmp;
    World world;
    std::filesystem::path dir;
};

TEST_F(SpriteTest, BakedSandboxSpritesTakeTheirSizeFromTheSvg) {
    const Sprite* star = SpriteRegistry::Get("sprites/sandbox/star");
    ASSERT_NE(star, nullptr);
    EXPECT_FALSE(star->placeholder) << "bake the sprites (target pw_sprites) first";
    EXPECT_EQ(star->rect, (Rect{0, 0, 128, 128}));
    // 128 pixels at 100 pixels per unit give 1.28 world units.
    EXPECT_NEAR(star->size().x, 1.28f, 1e-5);
    EXPECT_EQ(star->pivot, (Vector2{0.5f, 0.5f}));
    // The star's pixels decode: opaque gold in the middle, transparent in the corner.
    const Image& px = Textures::Pixels(star->texture);
    EXPECT_EQ(px.width, 128);
    EXPECT_GT(px.at(64, 64)[3], 200);
    EXPECT_GT(px.at(64, 64)[0], 200);
    EXPECT_EQ(px.at(1, 1)[3], 0);
}

TEST_F(SpriteTest, SettingsFileSetsPivotAndPixelsPerUnit) {
    const Sprite* lamp = SpriteRegistry::Get(ContentId{"sprites/sandbox/lamp"});
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->pivot, (Vector2{0.5f, 0.0f}));
    // Bounds are relative to the pivot: xMin is -0.5 * 1.28 = -0.64, and a pivot y of 0 puts the
    // lower edge at 0, so the lamp stands on its position.
    EXPECT_EQ(lamp->localBounds(), (Rect{-0.64f, 0, 1.28f, 2.56f}));
}

TEST_F(SpriteTest, EmptyIdIsNoSprite) {
    EXPECT_EQ(SpriteRegistry::Get(ContentId{}), nullptr);
}

TEST_F(SpriteTest, MissingBrokenAndUnsafeIdsBecomePlaceholdersWithOneWarningEach) {
    SpriteRegistry::SetBakedRoot(dir);
    WriteFile("sprites/garbage.png", "this is not a png at all, not even close");
    // The explicit length 24 is needed because the literal holds zero bytes, where a plain
    // C-string constructor would stop. It covers the 8-byte signature, chunk length, "IHDR", and a
    // width and height of zero.
    WriteFile("sprites/zero.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\0\0\0\0\0", 24));
    LogCapture log;
    for (const char* id :
         {"sprites/missing", "sprites/garbage", "sprites/zero", "../../etc/passwd"}) {
        // Three lookups per id against one expected warning show that the failure is cached as
        // well.
        for (int i = 0; i < 3; ++i) {
            const Sprite* s = SpriteRegistry::Get(id);
            ASSERT_NE(s, nullptr) << id;
            EXPECT_TRUE(s->placeholder) << id;
            EXPECT_EQ(s->texture, Textures::kPlaceholder) << id;
            EXPECT_EQ(s->size(), (Vector2{1, 1})) << id;
        }
        // The quotes around the id make the count match the whole id as the message prints it, not
        // a longer path that contains it.
        EXPECT_EQ(log.Count(std::string("\"") + id + "\""), 1) << id;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "invalid size 0x0"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "leaves the sprite folder"));
    // The checker is magenta and black.
    const Image& px = Textures::Pixels(Textures::kPlaceholder);
    EXPECT_EQ(px.ColorAt(0, 0), (Color{1, 0, 1, 1}));
    EXPECT_EQ(px.ColorAt(15, 0), Color::black());
}

// Size and pixels fail separately here: the header is enough for a real sprite with a 20x10 rect,
// and only the pixels fall back to the checker, stretched over the claimed size.
TEST_F(SpriteTest, UndecodableBodyKeepsTheSizeAndShowsTheCheckerOnce) {
    SpriteRegistry::SetBakedRoot(dir);
    // A valid header claiming 20x10 pixels, then nothing.
    WriteFile(
        "sprites/cut.png",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x14\0\0\0\x0a\x08\x06\0\0\0\0\0\0\0", 33));
    LogCapture log;
    const Sprite* s = SpriteRegistry::Get("sprites/cut");
    EXPECT_FALSE(s->placeholder);
    EXPECT_EQ(s->rect, (Rect{0, 0, 20, 10}));
    const Image& a = Textures::Pixels(s->texture);
    const Image& b = Textures::Pixels(s->texture);
    // The same address twice means that the substitute image is kept, which is also why the decode
    // warning appears once and not once per call.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.width, 20);
    EXPECT_EQ(a.ColorAt(0, 0), (Color{1, 0, 1, 1}));
    EXPECT_EQ(log.Count("cannot decode"), 1);
}

TEST_F(SpriteTest, BadSettingsFileWarnsAndKeepsDefaults) {
    SpriteRegistry::SetBakedRoot(dir);
    std::string error;
    ASSERT_TRUE(ImageIO::codec()->WritePng(dir / "sprites/ok.png",
                                           Image::Filled(4, 2, Color::white()), error))
        << error;
    // The picture is found under the baked root and the settings under the content root, so both
    // must point at the temporary folder.
    Content::SetRoot(dir);
    WriteFile("sprites/ok.json", R"({"pivot": "middle", "pixelsPerUnit": 10})");
    LogCapture log;
    const Sprite* s = SpriteRegistry::Get("sprites/ok");
    // Restored before the checks, with no fatal assertion in between, so the content root does not
    // stay on a folder that is deleted with the fixture.
    Content::SetRoot({});
    EXPECT_EQ(s->pivot, (Vector2{0.5f, 0.5f}));
    // The 10 in the file is a well-formed value, yet the default of 100 stays: one bad field
    // discards the whole settings file.
    EXPECT_EQ(s->pixelsPerUnit, 100.0f);
    EXPECT_EQ(s->rect, (Rect{0, 0, 4, 2}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"pivot\" must be two numbers"));
}

TEST_F(SpriteTest, OpaqueBoundsSkipTransparentBorders) {
    Image img = Image::Filled(10, 20, Color::clear());
    for (int y = 2; y < 8; ++y)  // opaque rows 2..7 (from the top), columns 4..5
        for (int x = 4; x < 6; ++x)
            img.at(x, y)[3] = 255;
    Sprite s;
    s.id = "test/bordered";
    s.texture = Textures::FromImage(s.id, img);
    s.rect = {0, 0, 10, 20};
    s.pixelsPerUnit = 10;
    // With the pivot in the lower left corner, bounds are plain texel counts divided by 10:
    // columns 4 to 5 span 0.4 to 0.6.
    s.pivot = {0, 0};
    const Rect r = SpriteRegistry::Register(s)->opaqueBounds();
    EXPECT_NEAR(r.xMin(), 0.4f, 1e-5);
    EXPECT_NEAR(r.xMax(), 0.6f, 1e-5);
    EXPECT_NEAR(r.yMin(), 1.2f, 1e-5);  // 20 - 8 texels from the bottom
    // Image rows count from the top and world y goes up, so the first opaque row 2 becomes the
    // upper edge: (20 - 2) / 10 = 1.8.
    EXPECT_NEAR(r.yMax(), 1.8f, 1e-5);
}

}  // namespace
}  // namespace engine
