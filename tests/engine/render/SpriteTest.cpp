// Sprite registry: baked sandbox art, settings files, placeholders for missing or broken art.
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "../storage/TempFolder.h"
#include "engine/backend/Backend.h"
#include "engine/backend/headless/PngCodec.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Screen.h"

namespace engine {
namespace {

class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallOffscreenServices();
        dir = tmp.path();
        std::filesystem::create_directories(dir / "sprites");
    }
    void WriteFile(const std::string& rel, const std::string& bytes) {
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
    EXPECT_EQ(lamp->localBounds(), (Rect{-0.64f, 0, 1.28f, 2.56f}));
}

TEST_F(SpriteTest, EmptyIdIsNoSprite) {
    EXPECT_EQ(SpriteRegistry::Get(ContentId{}), nullptr);
}

TEST_F(SpriteTest, MissingBrokenAndUnsafeIdsBecomePlaceholdersWithOneWarningEach) {
    SpriteRegistry::SetBakedRoot(dir);
    WriteFile("sprites/garbage.png", "this is not a png at all, not even close");
    WriteFile("sprites/zero.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\0\0\0\0\0", 24));
    LogCapture log;
    for (const char* id :
         {"sprites/missing", "sprites/garbage", "sprites/zero", "../../etc/passwd"}) {
        for (int i = 0; i < 3; ++i) {
            const Sprite* s = SpriteRegistry::Get(id);
            ASSERT_NE(s, nullptr) << id;
            EXPECT_TRUE(s->placeholder) << id;
            EXPECT_EQ(s->texture, Textures::kPlaceholder) << id;
            EXPECT_EQ(s->size(), (Vector2{1, 1})) << id;
        }
        EXPECT_EQ(log.Count(std::string("\"") + id + "\""), 1) << id;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "invalid size 0x0"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "leaves the sprite folder"));
    // The checker is magenta and black.
    const Image& px = Textures::Pixels(Textures::kPlaceholder);
    EXPECT_EQ(px.ColorAt(0, 0), (Color{1, 0, 1, 1}));
    EXPECT_EQ(px.ColorAt(15, 0), Color::black());
}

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
    Content::SetRoot(dir);
    WriteFile("sprites/ok.json", R"({"pivot": "middle", "pixelsPerUnit": 10})");
    LogCapture log;
    const Sprite* s = SpriteRegistry::Get("sprites/ok");
    Content::SetRoot({});
    EXPECT_EQ(s->pivot, (Vector2{0.5f, 0.5f}));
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
    s.pivot = {0, 0};
    const Rect r = SpriteRegistry::Register(s)->opaqueBounds();
    EXPECT_NEAR(r.xMin(), 0.4f, 1e-5);
    EXPECT_NEAR(r.xMax(), 0.6f, 1e-5);
    EXPECT_NEAR(r.yMin(), 1.2f, 1e-5);  // 20 - 8 texels from the bottom
    EXPECT_NEAR(r.yMax(), 1.8f, 1e-5);
}

// --- bakes for big and high-density screens --------------------------------------------------

TEST(SpriteBakeTest, TheSmallestBakeThatIsNotStretchedIsChosen) {
    struct Case {
        float screenPixelsPerUnit;
        int scale;
    };
    const Case cases[] = {{0, 1},   {96, 1},  {104, 1}, {106, 2},  {192, 2},
                          {209, 2}, {240, 3}, {288, 3}, {1000, 3}, {std::nanf(""), 1}};
    for (const Case& c : cases)
        EXPECT_EQ(SpriteRegistry::BakeScaleFor(c.screenPixelsPerUnit), c.scale)
            << c.screenPixelsPerUnit;
}

// A baked root with "sprites/art" at 1x (6 x 4) and 2x, a broken 3x (the wrong size), and
// "sprites/plain" at 1x only.
class SpriteBakeFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallOffscreenServices();
        std::filesystem::create_directories(folder / "sprites");
        Write("sprites/art.png", 6, 4);
        Write("sprites/art@2x.png", 12, 8);
        Write("sprites/art@3x.png", 17, 12);
        Write("sprites/plain.png", 5, 5);
        SpriteRegistry::SetBakedRoot(folder.path());
    }
    void Write(const std::string& rel, int w, int h) {
        std::string error;
        ASSERT_TRUE(
            ImageIO::codec()->WritePng(folder / rel, Image::Filled(w, h, Color::white()), error))
            << error;
    }
    World world;
    testing::TempFolder folder;
};

TEST_F(SpriteBakeFixture, ABiggerBakeHasMorePixelsAndTheSameWorldSize) {
    const Vector2 size1 = SpriteRegistry::Get("sprites/art")->size();
    EXPECT_EQ(SpriteRegistry::bakeScale(), 1);
    SpriteRegistry::ForceBakeScale(2);
    const Sprite* art = SpriteRegistry::Get("sprites/art");
    EXPECT_EQ(art->rect, (Rect{0, 0, 12, 8}));
    EXPECT_FLOAT_EQ(art->pixelsPerUnit, 200.0f);
    EXPECT_EQ(art->size(), size1);
    EXPECT_EQ(Textures::Pixels(art->texture).width, 12);
    // Art without a 2x bake falls back to 1x; a 3x bake of the wrong size to the next smaller.
    EXPECT_EQ(SpriteRegistry::Get("sprites/plain")->rect, (Rect{0, 0, 5, 5}));
    EXPECT_FLOAT_EQ(SpriteRegistry::Get("sprites/plain")->pixelsPerUnit, 100.0f);
    SpriteRegistry::ForceBakeScale(3);
    EXPECT_EQ(SpriteRegistry::Get("sprites/art")->rect, (Rect{0, 0, 12, 8}));
    EXPECT_EQ(SpriteRegistry::Get("sprites/art")->size(), size1);
}

TEST_F(SpriteBakeFixture, ABuildWithOneBakeUsesItAtEveryScreen) {
    // The browser build ships the 3x bake alone: no 1x file to take the size from.
    Write("sprites/only3@3x.png", 9, 6);
    for (int wanted : {1, 2, 3}) {
        SpriteRegistry::ForceBakeScale(wanted);
        const Sprite* s = SpriteRegistry::Get("sprites/only3");
        ASSERT_FALSE(s->placeholder) << wanted;
        EXPECT_EQ(s->rect, (Rect{0, 0, 9, 6})) << wanted;
        EXPECT_FLOAT_EQ(s->pixelsPerUnit, 300.0f) << wanted;
    }
    // A 1x screen takes the nearest bigger bake that is there.
    Write("sprites/two@3x.png", 9, 9);
    Write("sprites/two@2x.png", 6, 6);
    SpriteRegistry::ForceBakeScale(1);
    EXPECT_EQ(SpriteRegistry::Get("sprites/two")->rect.width, 6);
}

TEST_F(SpriteBakeFixture, ForgettingMissingSpritesFindsArtThatArrivedLater) {
    LogCapture log;
    const Sprite* early = SpriteRegistry::Get("sprites/late");
    ASSERT_TRUE(early->placeholder);
    const Sprite* art = SpriteRegistry::Get("sprites/art");
    Write("sprites/late.png", 3, 3);
    EXPECT_TRUE(SpriteRegistry::Get("sprites/late")->placeholder);  // still the cached answer
    const std::uint32_t before = SpriteRegistry::generation();
    SpriteRegistry::ForgetMissing();
    EXPECT_NE(SpriteRegistry::generation(), before);
    EXPECT_FALSE(SpriteRegistry::Get("sprites/late")->placeholder);
    EXPECT_EQ(SpriteRegistry::Get("sprites/art"), art);  // found sprites are kept
    EXPECT_TRUE(early->placeholder);                     // retired, not freed
}

TEST_F(SpriteBakeFixture, ABigScreenSwitchesBakesAndOldPointersStayReadable) {
    GameObject::Create("Camera")->AddComponent<Camera>()->orthographicSize = 5;
    Screen::SetSize(540, 960);  // 96 pixels per unit
    world.Step();
    const Sprite* small = SpriteRegistry::Get("sprites/art");
    const std::uint32_t before = SpriteRegistry::generation();
    EXPECT_EQ(small->rect.width, 6);

    Screen::SetSize(1080, 1920);                      // 192 pixels per unit
    EXPECT_EQ(SpriteRegistry::generation(), before);  // checked once a frame
    world.Step();
    EXPECT_NE(SpriteRegistry::generation(), before);
    EXPECT_EQ(SpriteRegistry::bakeScale(), 2);
    EXPECT_EQ(SpriteRegistry::Get("sprites/art")->rect.width, 12);
    EXPECT_EQ(small->rect.width, 6);  // retired, not freed
    Screen::Reset();
}

// Decoding a frame's new textures together: the codec installed here counts its calls and the
// threads they ran on, and hands each to the game's own decoder.
class CountingCodec final : public ImageCodec {
  public:
    explicit CountingCodec(bool parallel) : parallel_(parallel) {}
    bool Decode(const std::filesystem::path& path, Image& out, std::string& error) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++calls;
            threads.insert(std::this_thread::get_id());
        }
        return real_->Decode(path, out, error);
    }
    bool WritePng(const std::filesystem::path& path, const Image& image,
                  std::string& error) override {
        return real_->WritePng(path, image, error);
    }
    bool decodesInParallel() const override { return parallel_; }

    int calls = 0;
    std::set<std::thread::id> threads;

  private:
    bool parallel_;
    std::mutex mutex_;
    std::shared_ptr<ImageCodec> real_ = MakePngCodec();
};

class DecodeAheadTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallOffscreenServices(); }
    void TearDown() override { ImageIO::SetCodec(MakePngCodec()); }
    // A few of the game's baked sprites, as file textures.
    std::vector<TextureId> RealSprites(int count) {
        std::vector<std::filesystem::path> files;
        for (const auto& f :
             std::filesystem::directory_iterator(Content::BuildRoot() / "sprites" / "sandbox"))
            if (f.path().extension() == ".png") files.push_back(f.path());
        std::sort(files.begin(), files.end());
        EXPECT_GE(files.size(), static_cast<size_t>(count)) << "bake the sprites first";
        std::vector<TextureId> ids;
        for (const auto& f : files) {
            if (static_cast<int>(ids.size()) == count) break;
            ids.push_back(File(f));
        }
        return ids;
    }
    static TextureId File(const std::filesystem::path& file) {
        int w = 0, h = 0;
        std::string error;
        EXPECT_TRUE(ImageIO::ReadPngSize(file, w, h, error)) << error;
        return Textures::FromFile(file.filename().string(), file, w, h);
    }
    // The pixels decoded one file at a time, as Pixels alone would.
    static Image Serial(TextureId id) {
        Image img;
        std::string error;
        EXPECT_TRUE(MakePngCodec()->Decode(Textures::Info(id).path, img, error)) << error;
        return img;
    }
    World world;
    testing::TempFolder tmp;
};

TEST_F(DecodeAheadTest, GivesThePixelsOfTheSerialDecodeAndDecodesEachFileOnce) {
    for (const bool parallel : {true, false}) {
        Textures::Reset();
        const std::vector<TextureId> ids = RealSprites(8);
        auto codec = std::make_shared<CountingCodec>(parallel);
        ImageIO::SetCodec(codec);
        std::vector<TextureId> frame = ids;
        frame.insert(frame.end(), ids.begin(), ids.begin() + 3);  // drawn more than once
        frame.push_back(Textures::kWhite);                        // built in: nothing to decode
        LogCapture log;
        Textures::DecodeAhead(frame);
        EXPECT_EQ(codec->calls, 8) << parallel;
        for (TextureId id : ids)
            EXPECT_EQ(Textures::Pixels(id).rgba, Serial(id).rgba) << Textures::Info(id).name;
        EXPECT_EQ(codec->calls, 8) << "Pixels decoded again";
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "cannot decode"));
        // A codec that is not safe on several threads is only called on this one.
        if (!parallel) {
            EXPECT_EQ(codec->threads, std::set{std::this_thread::get_id()});
        }
        Textures::DecodeAhead(frame);  // all decoded already
        EXPECT_EQ(codec->calls, 8);
    }
}

TEST_F(DecodeAheadTest, BrokenFilesAmongGoodOnesGetTheCheckerAndOneWarningEach) {
    const std::vector<TextureId> good = RealSprites(4);
    const std::filesystem::path real = Textures::Info(good[0]).path;
    std::ifstream in(real, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto write = [&](const std::string& name, const std::string& content) {
        std::ofstream(tmp.path() / name, std::ios::binary) << content;
        return tmp.path() / name;
    };
    const TextureId cut =
        Textures::FromFile("cut", write("cut.png", bytes.substr(0, 200)),
                           Textures::Info(good[0]).width, Textures::Info(good[0]).height);
    const TextureId text = Textures::FromFile("text", write("text.png", "not an image"), 30, 20);
    const TextureId resized = Textures::FromFile("resized", write("resized.png", bytes), 7, 9);
    const TextureId missing = Textures::FromFile("missing", tmp.path() / "gone.png", 12, 6);
    const std::vector<TextureId> frame{good[0], cut,     good[1], text,   cut,
                                       good[2], resized, missing, good[3]};
    LogCapture log;
    Textures::DecodeAhead(frame);
    EXPECT_EQ(log.Count("cannot decode"), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ends early"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a PNG file"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "differs from the header"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot open the file"));
    for (TextureId id : {cut, text, resized, missing}) {
        const Image& px = Textures::Pixels(id);
        EXPECT_EQ(px.width, Textures::Info(id).width) << Textures::Info(id).name;
        EXPECT_EQ(px.height, Textures::Info(id).height) << Textures::Info(id).name;
        EXPECT_EQ(px.ColorAt(0, 0), (Color{1, 0, 1, 1})) << Textures::Info(id).name;
    }
    for (TextureId id : good)
        EXPECT_EQ(Textures::Pixels(id).rgba, Serial(id).rgba) << Textures::Info(id).name;
    EXPECT_EQ(log.Count("cannot decode"), 4);  // once each, not again on use
}

}  // namespace
}  // namespace engine
