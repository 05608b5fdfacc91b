// Headless frames saved every N frames: names, size and pixel colours of the PNG files.
#include "../storage/TempFolder.h"
#include "engine/backend/ScreenshotWriter.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../render/RenderTestScene.h"
#include "engine/backend/Backend.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteMask.h"

namespace engine {
namespace {

class ScreenshotWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = tmp.path() / "shots";
        backend = CreateBackend(true, 270, 480);
        ASSERT_NE(backend, nullptr);
    }
    void Frame(ScreenshotWriter& shots) {
        backend->PollEvents();
        world.Step();
        backend->Draw(render.drawList());
        shots.MaybeScreenshot(*backend, world.frameCount());
    }

    engine::testing::TempFolder tmp;
    std::unique_ptr<Backend> backend;
    World world;
    RenderSystem render{world};
    std::filesystem::path dir;
};

TEST_F(ScreenshotWriterTest, FileNamesCarryTheFrameNumber) {
    EXPECT_EQ(ScreenshotWriter::FileName(120), "frame_000120.png");
    EXPECT_EQ(ScreenshotWriter::FileName(7), "frame_000007.png");
}

TEST_F(ScreenshotWriterTest, WritesEveryNthFrameWithTheScenesColours) {
    testing::AddCamera({0, 0, 1, 1});
    testing::FlatSprite("test/flat", 1, 1);
    testing::AddSprite("red", "test/flat", {0, 0, 0}, {1, 0, 0, 1});
    // A lens at the top: green drawn only inside it.
    GameObject* lens = GameObject::Create("lens");
    lens->transform()->SetPosition({0, 3, 0});
    auto* m = lens->AddComponent<SpriteMask>();
    m->shape = SpriteMaskShape::Circle;
    m->radius = 0.5f;
    SpriteRenderer* hidden = testing::AddSprite("hidden", "test/flat", {0.5f, 3, 0}, {0, 1, 0, 1});
    hidden->maskInteraction = MaskInteraction::VisibleInsideMask;

    ScreenshotWriter shots(dir, 60);
    for (int i = 0; i < 130; ++i)
        Frame(shots);
    EXPECT_EQ(shots.written(), 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_000060.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_000120.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "frame_000130.png"));

    Image png;
    std::string error;
    ASSERT_TRUE(ImageIO::codec()->Decode(dir / "frame_000120.png", png, error)) << error;
    ASSERT_EQ(png.width, 270);
    ASSERT_EQ(png.height, 480);
    // 480 px for 10 units: 48 px per unit, origin at (135, 240) from the top left.
    EXPECT_EQ(png.ColorAt(135, 240), (Color{1, 0, 0, 1}));       // the red sprite
    EXPECT_EQ(png.ColorAt(5, 5), (Color{0, 0, 1, 1}));           // camera background
    EXPECT_EQ(png.ColorAt(135 + 24, 240), (Color{0, 0, 1, 1}));  // just right of the sprite
    EXPECT_EQ(png.ColorAt(135 + 12, 240 - 144),
              (Color{0, 1, 0, 1}));  // hidden sprite, inside the lens
    EXPECT_EQ(png.ColorAt(135 + 36, 240 - 144),
              (Color{0, 0, 1, 1}));  // hidden sprite, outside the lens
}

TEST_F(ScreenshotWriterTest, UnwritableFolderLogsAnErrorAndCarriesOn) {
    const std::filesystem::path blocker = dir.string() + "_file";
    std::ofstream(blocker) << "x";
    LogCapture log;
    ScreenshotWriter shots(blocker / "sub", 1);
    Frame(shots);
    Frame(shots);
    EXPECT_EQ(shots.written(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Screenshot] cannot create"));
    std::filesystem::remove(blocker);
}

TEST_F(ScreenshotWriterTest, HeadlessBackendSetsTheScreenSize) {
    EXPECT_EQ(backend->width(), 270);
    EXPECT_EQ(Screen::width(), 270);
    EXPECT_EQ(Screen::height(), 480);
    EXPECT_TRUE(backend->headless());
}

}  // namespace
}  // namespace engine
