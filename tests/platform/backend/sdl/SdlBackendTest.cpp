// SDL window back-end: the letterboxed view, and a real window on SDL's off-screen video driver.
#if PW_HAVE_SDL
#include "../../storage/TempFolder.h"
#include "platform/backend/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../render/RenderTestScene.h"
#include "platform/render/SpriteMask.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {
namespace {

TEST(SdlBackendView, KeepsANineBySixteenOrTallerViewWithBarsWhenWider) {
    struct Case {
        int w, h;
        SdlBackend::ViewRect want;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},       // exactly 9:16
        {1080, 1920, {0, 0, 1080, 1920}},   // high-DPI drawable
        {540, 1200, {0, 0, 540, 1200}},     // taller: the whole window
        {1920, 1080, {656, 0, 608, 1080}},  // landscape: bars left and right
        {0, 0, {0, 0, 1, 1}},               // minimised to nothing
    };
    for (const Case& c : cases) {
        const SdlBackend::ViewRect v = SdlBackend::FitView(c.w, c.h);
        EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.want.h) << c.w << "x" << c.h;
    }
}

// The video driver and the GL libraries it loads keep process-lifetime allocations that the
// leak checker would report; they are not ours, so they are not tracked while SDL video lives.
struct IgnoreDriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    IgnoreDriverAllocations() {
        __lsan_disable();
    }
    ~IgnoreDriverAllocations() {
        __lsan_enable();
    }
#endif
};

// Draws a masked scene in a real window through SDL's "offscreen" video driver (no display
// needed) and reads the frame back.
TEST(SdlBackendWindow, DrawsMaskedSceneAndSavesIt) {
    [[maybe_unused]] IgnoreDriverAllocations ignore;
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    const std::string previous = saved ? saved : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    World world;
    auto backend = CreateBackend(false, 270, 480);
    if (saved)
        setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (!backend) GTEST_SKIP() << "SDL's offscreen video driver is not available";
    RenderSystem render(world);
    testing::AddCamera({0, 0, 1, 1});
    testing::FlatSprite("test/flat", 2, 2);
    GameObject* lens = GameObject::Create("lens");
    lens->AddComponent<SpriteMask>()->shape = SpriteMaskShape::Circle;  // radius 0.5
    testing::AddSprite("inside", "test/flat", {0, 0, 0}, {0, 1, 0, 1})->maskInteraction =
        MaskInteraction::VisibleInsideMask;
    backend->PollEvents();
    world.Step();
    backend->Draw(render.drawList());
    engine::testing::TempFolder tmp;
    const auto file = tmp.path() / "frame.png";
    std::string error;
    ASSERT_TRUE(backend->SaveFrame(file, error)) << error;
    Image png;
    ASSERT_TRUE(ImageIO::codec()->Decode(file, png, error)) << error;
    std::filesystem::remove(file);
    ASSERT_EQ(png.width, backend->width());
    ASSERT_EQ(png.height, backend->height());
    const int cx = png.width / 2, cy = png.height / 2;
    const int ppu = png.height / 10;
    EXPECT_EQ(png.ColorAt(cx, cy), (Color{0, 1, 0, 1}));                // inside the lens
    EXPECT_EQ(png.ColorAt(cx + ppu * 3 / 4, cy), (Color{0, 0, 1, 1}));  // sprite outside the lens
    EXPECT_EQ(png.ColorAt(2, 2), (Color{0, 0, 1, 1}));
}

}  // namespace
}  // namespace engine
#endif
