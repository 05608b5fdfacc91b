// Sprite masks: the regions they add to the draw list, and inside/outside drawing in the raster.
#include "engine/render/SpriteMask.h"

#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/render/SoftwareRaster.h"

namespace engine {
namespace {

using testing::AddCamera;
using testing::AddSprite;
using testing::FlatSprite;

constexpr float kPxPerUnit = 96;  // default screen, camera half height 5

class SpriteMaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCamera(Color::black());
        FlatSprite("test/big", 5, 5);  // 480 px: fits the 540 px wide screen
    }
    SpriteMask* AddCircle(Vector3 at, float radius) {
        GameObject* go = GameObject::Create("mask");
        go->transform()->SetPosition(at);
        auto* m = go->AddComponent<SpriteMask>();
        m->shape = SpriteMaskShape::Circle;
        m->radius = radius;
        return m;
    }
    // Pixel of the raster at a world point.
    bool RedAt(Vector2 point) {
        const Vector2 s = render.drawList().worldToScreen().Apply(point);
        const int x = static_cast<int>(s.x), y = frame.height - 1 - static_cast<int>(s.y);
        const std::uint8_t* p = frame.at(x, y);
        return p[0] > 200 && p[1] < 50 && p[2] < 50;
    }
    int RedPixels() const {
        int n = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.at(x, y)[0] > 128) ++n;
        return n;
    }
    void Frame() {
        world.Step();
        raster.Draw(render.drawList(), frame);
    }

    World world;
    RenderSystem render{world};
    SoftwareRaster raster;
    Image frame;
};

TEST_F(SpriteMaskTest, CircleMaskIsAnEllipseRegionScaledByTheObject) {
    SpriteMask* m = AddCircle({1, 2, 0}, 0.5f);
    m->transform()->SetLocalScale({2, 2, 1});
    world.Step();
    const DrawList& list = render.drawList();
    ASSERT_EQ(list.maskGroups().size(), 1u);
    ASSERT_EQ(list.maskGroups()[0].count, 1u);
    EXPECT_EQ(list.masks()[0].shape, MaskShape::Ellipse);
    MaskCoverage cover(list, 0);
    const Affine2& w2s = list.worldToScreen();
    EXPECT_TRUE(cover.Covers(w2s.Apply({1, 2})));
    EXPECT_TRUE(cover.Covers(w2s.Apply({1.95f, 2})));  // radius 0.5 scaled by 2
    EXPECT_FALSE(cover.Covers(w2s.Apply({2.05f, 2})));
    EXPECT_FALSE(
        cover.Covers(w2s.Apply({1.75f, 2.75f})));  // inside the bounding box, outside the disc
}

TEST_F(SpriteMaskTest, SpriteMaskUsesTheOpaqueRectangleOfItsSprite) {
    // 10x10 texels at 10 per unit, opaque only in the 4x4 middle: a 0.4 unit square.
    Image img = Image::Filled(10, 10, Color::clear());
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            img.at(x, y)[3] = 255;
    Sprite s;
    s.id = "test/holed";
    s.texture = Textures::FromImage(s.id, img);
    s.rect = {0, 0, 10, 10};
    s.pixelsPerUnit = 10;
    SpriteRegistry::Register(s);
    GameObject* go = GameObject::Create("mask");
    auto* m = go->AddComponent<SpriteMask>();
    m->sprite = ContentId{"test/holed"};
    world.Step();
    MaskCoverage cover(render.drawList(), 0);
    const Affine2& w2s = render.drawList().worldToScreen();
    EXPECT_TRUE(cover.Covers(w2s.Apply({0.15f, -0.15f})));
    EXPECT_FALSE(cover.Covers(w2s.Apply({0.3f, 0})));  // transparent border
}

TEST_F(SpriteMaskTest, InsideMaskHasPixelsOnlyInsideTheCircle) {
    AddCircle({0, 0, 0}, 1);
    AddSprite("layer", "test/big", {0, 0, 0}, {1, 0, 0, 1})->maskInteraction =
        MaskInteraction::VisibleInsideMask;
    Frame();
    EXPECT_TRUE(RedAt({0, 0}));
    EXPECT_TRUE(RedAt({0.9f, 0}));
    EXPECT_FALSE(RedAt({1.1f, 0}));
    EXPECT_FALSE(RedAt({0.8f, 0.8f}));
    EXPECT_FALSE(RedAt({2.2f, 2.2f}));
    const double disc = 3.14159265 * kPxPerUnit * kPxPerUnit;
    EXPECT_NEAR(RedPixels(), disc, disc * 0.02);
}

TEST_F(SpriteMaskTest, OutsideMaskHasPixelsOnlyOutsideTheCircle) {
    AddCircle({0, 0, 0}, 1);
    AddSprite("layer", "test/big", {0, 0, 0}, {1, 0, 0, 1})->maskInteraction =
        MaskInteraction::VisibleOutsideMask;
    Frame();
    EXPECT_FALSE(RedAt({0, 0}));
    EXPECT_FALSE(RedAt({0.9f, 0}));
    EXPECT_TRUE(RedAt({1.1f, 0}));
    EXPECT_TRUE(RedAt({2.2f, 2.2f}));
    const double square = 5 * 5 * kPxPerUnit * kPxPerUnit,
                 disc = 3.14159265 * kPxPerUnit * kPxPerUnit;
    EXPECT_NEAR(RedPixels(), square - disc, disc * 0.02);
}

TEST_F(SpriteMaskTest, UnmaskedSpritesIgnoreMasksAndMasksAreNotDrawn) {
    AddCircle({0, 0, 0}, 1);
    AddSprite("plain", "test/big", {0, 0, 0}, {1, 0, 0, 1});
    Frame();
    EXPECT_TRUE(RedAt({0, 0}));
    EXPECT_TRUE(RedAt({2.2f, 2.2f}));
    EXPECT_EQ(render.drawList().commands().size(), 1u);
}

TEST_F(SpriteMaskTest, MaskThatMovesBetweenFramesMovesTheVisibleArea) {
    SpriteMask* lens = AddCircle({-1.5f, 0, 0}, 1);
    AddSprite("hidden", "test/big", {0, 0, 0}, {1, 0, 0, 1})->maskInteraction =
        MaskInteraction::VisibleInsideMask;
    Frame();
    EXPECT_TRUE(RedAt({-1.5f, 0}));
    EXPECT_FALSE(RedAt({1.5f, 0}));
    lens->transform()->SetPosition({1.5f, 0, 0});
    Frame();
    EXPECT_FALSE(RedAt({-1.5f, 0}));
    EXPECT_TRUE(RedAt({1.5f, 0}));
}

TEST_F(SpriteMaskTest, MasksFormAUnionAndDisabledMasksDoNotCount) {
    AddCircle({-2, 0, 0}, 0.5f);
    SpriteMask* right = AddCircle({2, 0, 0}, 0.5f);
    AddSprite("hidden", "test/big", {0, 0, 0}, {1, 0, 0, 1})->maskInteraction =
        MaskInteraction::VisibleInsideMask;
    Frame();
    EXPECT_TRUE(RedAt({-2, 0}));
    EXPECT_TRUE(RedAt({2, 0}));
    EXPECT_FALSE(RedAt({0, 0}));
    right->SetEnabled(false);
    Frame();
    EXPECT_TRUE(RedAt({-2, 0}));
    EXPECT_FALSE(RedAt({2, 0}));
    // No mask at all: inside-mask drawing vanishes.
    Destroy(GameObject::Find("mask"));
    Frame();
    EXPECT_EQ(RedPixels(), 0);
}

// Pixel colour at a world point: 'r', 'b', or '-' for neither.
char ColourAt(const Image& frame, const DrawList& list, Vector2 point) {
    const Vector2 s = list.worldToScreen().Apply(point);
    const std::uint8_t* p =
        frame.at(static_cast<int>(s.x), frame.height - 1 - static_cast<int>(s.y));
    if (p[0] > 200 && p[2] < 50) return 'r';
    if (p[2] > 200 && p[0] < 50) return 'b';
    return '-';
}

TEST_F(SpriteMaskTest, MasksWithRangesSideBySideEachShapeOnlyTheirOwnSortingOrders) {
    // A lens on the left acting on orders 0..9 and a frame on the right acting on 10..19.
    SpriteMask* lens = AddCircle({-1.2f, 0, 0}, 0.8f);
    lens->isCustomRangeActive = true;
    lens->backSortingOrder = 0;
    lens->frontSortingOrder = 9;
    SpriteMask* frame2 = AddCircle({1.2f, 0, 0}, 0.8f);
    frame2->isCustomRangeActive = true;
    frame2->backSortingOrder = 10;
    frame2->frontSortingOrder = 19;
    AddSprite("hiddenRed", "test/big", {0, 0, 0}, {1, 0, 0, 1}, 9)->maskInteraction =
        MaskInteraction::VisibleInsideMask;
    AddSprite("hiddenBlue", "test/big", {0, 0, 0}, {0, 0, 1, 1}, 10)->maskInteraction =
        MaskInteraction::VisibleInsideMask;
    Frame();
    const DrawList& list = render.drawList();
    EXPECT_EQ(ColourAt(frame, list, {-1.2f, 0}), 'r');  // the red layer only through the lens
    EXPECT_EQ(ColourAt(frame, list, {1.2f, 0}), 'b');   // the blue one only through the frame
    EXPECT_EQ(ColourAt(frame, list, {0, 1.5f}), '-');

    // Outside-mask drawing keeps to the range too: red everywhere but the lens.
    GameObject::Find("hiddenRed")->GetComponent<SpriteRenderer>()->maskInteraction =
        MaskInteraction::VisibleOutsideMask;
    Frame();
    EXPECT_EQ(ColourAt(frame, list, {-1.2f, 0}), '-');
    EXPECT_EQ(ColourAt(frame, list, {1.2f, 0}), 'b');  // blue (order 10) is drawn over red
    EXPECT_EQ(ColourAt(frame, list, {0, 1.5f}), 'r');

    // A mask without a range acts on every order again.
    frame2->isCustomRangeActive = false;
    Frame();
    EXPECT_EQ(ColourAt(frame, list, {1.2f, 0}), 'b');
    EXPECT_EQ(ColourAt(frame, list, {1.2f + 0.7f, 0.2f}), 'b');
    EXPECT_EQ(ColourAt(frame, list, {-1.2f, 0}), '-');  // red: outside both masks only now
}

}  // namespace
}  // namespace engine
