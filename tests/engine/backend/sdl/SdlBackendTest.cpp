// SDL window back-end: the letterboxed view, and a real window on SDL's off-screen video driver:
// direct and masked drawing, texture uploads, keys, and minimising.
#if PW_HAVE_SDL
#include "../../storage/TempFolder.h"
#include "engine/backend/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "../../render/RenderTestScene.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/SpriteMask.h"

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

// A real window on SDL's "offscreen" video driver (no display needed), asked for by name as a
// test or a server would.
class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* saved = std::getenv("SDL_VIDEODRIVER");
        hadDriver_ = saved != nullptr;
        if (saved) previous_ = saved;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        InstallOffscreenServices();  // as CreateBackend does: the icon is decoded with it
        backend = SdlBackend::Open(270, 480);
        ASSERT_NE(backend, nullptr) << "SDL's offscreen video driver must be available";
        PointerRouter::Install(world);  // the input step applies what the window fed
        render = std::make_unique<RenderSystem>(world);
        testing::AddCamera({0, 0, 1, 1});
        testing::FlatSprite("test/flat", 2, 2);
    }
    void TearDown() override {
        render.reset();
        backend.reset();
        if (hadDriver_)
            setenv("SDL_VIDEODRIVER", previous_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    void Frame() {
        backend->PollEvents();
        world.Step();
        backend->Draw(render->drawList());
    }
    Image Shot() {
        const auto file =
            std::filesystem::temp_directory_path() /
            ("pw_sdl_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        std::string error;
        Image png;
        EXPECT_TRUE(backend->SaveFrame(file, error)) << error;
        EXPECT_TRUE(ImageIO::codec()->Decode(file, png, error)) << error;
        std::filesystem::remove(file);
        return png;
    }
    void PushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = backend->windowId();
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = backend->windowId();
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    [[maybe_unused]] IgnoreDriverAllocations ignore_;
    LogCapture log;  // from before the window opens
    World world;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<RenderSystem> render;

  private:
    bool hadDriver_ = false;
    std::string previous_;
};

TEST_F(SdlWindowTest, OpensWithTheGameTitleAndIcon) {
    SDL_Window* window = SDL_GetWindowFromID(backend->windowId());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Puzzlewink");
    EXPECT_FALSE(log.Contains("window icon")) << "the icon sprite was not found or not decoded";
}

// A lens (one disc showing its inside) is cut by clipping the sprites to its outline; a mask
// that keeps its outside takes the scratch and mask textures. The frame read back shows both
// cuts, the same as the software raster draws them.
TEST_F(SdlWindowTest, DrawsMaskedScenesCutToTheirMasksAndSavesThem) {
    struct Case {
        const char* what;
        MaskInteraction interaction;
        bool rangeOnly;       // the mask acts on sorting order 0 only, not on the sprite's 3
        long long offscreen;  // frames through the scratch and mask textures
        Color centre, ring;   // at the lens's centre and 3/4 of a unit out
    };
    const Color green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    const Case cases[] = {
        {"inside a lens", MaskInteraction::VisibleInsideMask, false, 0, green, blue},
        {"outside a lens", MaskInteraction::VisibleOutsideMask, false, 1, blue, green},
        {"outside a lens that does not act on it", MaskInteraction::VisibleOutsideMask, true, 0,
         green, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* lens = GameObject::Create("lens");
        SpriteMask* mask = lens->AddComponent<SpriteMask>();
        mask->shape = SpriteMaskShape::Circle;  // radius 0.5
        mask->isCustomRangeActive = c.rangeOnly;
        SpriteRenderer* sprite = testing::AddSprite("masked", "test/flat", {0, 0, 0}, {0, 1, 0, 1});
        sprite->maskInteraction = c.interaction;
        sprite->SetSortingOrder(3);
        // Scaled, so the sprite's quad runs past the lens on every side.
        sprite->transform()->SetLocalScale({2, 2, 1});
        const long long before = backend->stats().offscreenFrames;
        Frame();
        EXPECT_EQ(backend->stats().offscreenFrames - before, c.offscreen);
        const Image png = Shot();
        ASSERT_EQ(png.width, backend->width());
        ASSERT_EQ(png.height, backend->height());
        const int cx = png.width / 2, cy = png.height / 2;
        const int ppu = png.height / 10;
        EXPECT_EQ(png.ColorAt(cx, cy), c.centre);
        EXPECT_EQ(png.ColorAt(cx + ppu * 3 / 4, cy), c.ring);
        EXPECT_EQ(png.ColorAt(cx, cy - ppu * 3 / 4), c.ring);
        EXPECT_EQ(png.ColorAt(2, 2), (Color{0, 0, 1, 1}));
        // Pixel for pixel the software raster's cut, but for the outline's edge pixels.
        SoftwareRaster raster;
        Image soft;
        raster.Draw(render->drawList(), soft);
        ASSERT_EQ(soft.width, png.width);
        int differ = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
                differ += !(png.ColorAt(x, y) == soft.ColorAt(x, y));
        EXPECT_LT(differ, 4 * ppu) << differ << " pixels differ";
        Destroy(lens);
        Destroy(sprite->gameObject());
        Frame();
    }
}

// Frames without masks go straight to the window; a screenshot still gets the frame, and a
// texture is uploaded once, then again only when its pixels change.
TEST_F(SdlWindowTest, DrawsStraightToTheWindowAndUploadsTexturesOnlyWhenChanged) {
    SpriteRenderer* sprite = testing::AddSprite("quad", "test/flat", {0, 0, 0}, {1, 0, 0, 1});
    Frame();
    Frame();
    EXPECT_EQ(backend->stats().offscreenFrames, 0);
    EXPECT_EQ(backend->stats().framesDrawn, 2);
    EXPECT_EQ(backend->stats().lastQuads, 1);
    const long long uploads = backend->stats().uploads;
    EXPECT_GE(uploads, 1);
    const Image png = Shot();
    EXPECT_EQ(png.ColorAt(png.width / 2, png.height / 2), (Color{1, 0, 0, 1}));
    EXPECT_EQ(png.ColorAt(2, 2), (Color{0, 0, 1, 1}));

    Frame();
    EXPECT_EQ(backend->stats().uploads, uploads);
    // A texture whose pixels change at run time (a scratch card) says so through its version.
    const TextureId id = SpriteRegistry::Get("test/flat")->texture;
    Textures::SetImage(id, Image::Filled(20, 20, Color{0, 1, 0, 1}));
    sprite->color = Color::white();
    Frame();
    EXPECT_EQ(backend->stats().uploads, uploads + 1);
    const Image changed = Shot();
    EXPECT_EQ(changed.ColorAt(changed.width / 2, changed.height / 2), (Color{0, 1, 0, 1}));
}

// A splash or panel that covers the whole view hides the game beneath it: what is under it is
// neither drawn nor uploaded until it lets the game show through.
TEST_F(SdlWindowTest, AnOpaqueFillOverTheWholeViewSkipsWhatIsUnderIt) {
    const TextureId hidden = SpriteRegistry::Get("test/flat")->texture;
    auto frame = [&](float coverAlpha) {
        DrawList list;
        list.SetView(backend->width(), backend->height(), Affine2{}, Color::black());
        list.PushQuad(hidden, Affine2::Scale(50, 50), {0, 0, 2, 2}, Color::white(),
                      DrawSpace::Screen);
        list.PushQuad(Textures::kWhite,
                      Affine2::Scale(static_cast<float>(backend->width()),
                                     static_cast<float>(backend->height())),
                      {0, 0, 1, 1}, Color(0, 0, 1, coverAlpha), DrawSpace::Screen);
        backend->Draw(list);
        return Shot();
    };
    frame(1.0f);  // uploads the fill's own white texture
    const long long before = backend->stats().uploads;
    const Image covered = frame(1.0f);
    EXPECT_EQ(backend->stats().lastQuads, 1);
    EXPECT_EQ(backend->stats().uploads, before) << "the covered sprite was uploaded";
    EXPECT_EQ(covered.ColorAt(10, covered.height - 10), (Color{0, 0, 1, 1}));
    EXPECT_EQ(covered.ColorAt(covered.width / 2, covered.height / 2), (Color{0, 0, 1, 1}));

    const Image through = frame(0.5f);
    EXPECT_EQ(backend->stats().lastQuads, 2);
    EXPECT_EQ(backend->stats().uploads, before + 1);
    // The sprite (white, bottom left) now shows through the half-clear blue.
    const Color under = through.ColorAt(10, through.height - 10);
    EXPECT_GT(under.r, 0.4f) << under.r << " " << under.g << " " << under.b;
}

// Escape is the back action of the engine; F11 switches fullscreen and back.
TEST_F(SdlWindowTest, EscapeRaisesBackAndF11TogglesFullscreen) {
    Frame();
    PushKey(SDLK_ESCAPE);
    BackendEvents ev = backend->PollEvents();
    ASSERT_EQ(ev.keysPressed.size(), 1u);
    EXPECT_EQ(ev.keysPressed[0], "Escape");
    world.Step();
    EXPECT_TRUE(Input::GetBackDown());
    world.Step();
    EXPECT_FALSE(Input::GetBackDown());

    EXPECT_FALSE(backend->fullscreen());
    PushKey(SDLK_F11);
    backend->PollEvents();
    EXPECT_TRUE(backend->fullscreen());
    PushKey(SDLK_F11);
    backend->PollEvents();
    EXPECT_FALSE(backend->fullscreen());
    world.Step();
    EXPECT_FALSE(Input::GetBackDown());  // F11 is not back
}

// A minimised (or hidden) window draws nothing until it comes back.
TEST_F(SdlWindowTest, AMinimisedWindowDrawsNothingUntilRestored) {
    testing::AddSprite("quad", "test/flat", {0, 0, 0});
    Frame();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(backend->PollEvents().minimized);
    for (int i = 0; i < 3; ++i) {
        world.Step();
        backend->Draw(render->drawList());
    }
    EXPECT_EQ(backend->stats().framesDrawn, 1);
    EXPECT_EQ(backend->stats().framesSkipped, 3);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(backend->PollEvents().restored);
    world.Step();
    backend->Draw(render->drawList());
    EXPECT_EQ(backend->stats().framesDrawn, 2);

    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_TRUE(backend->PollEvents().minimized);
    backend->Draw(render->drawList());
    EXPECT_EQ(backend->stats().framesDrawn, 2);
}

}  // namespace
}  // namespace engine
#endif
