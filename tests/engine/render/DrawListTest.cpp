// Which commands a frame may skip: those under the last opaque fill covering the whole screen.
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

constexpr int kW = 100, kH = 200;

DrawList ListWithSprite() {
    DrawList list;
    list.SetView(kW, kH, Affine2{}, Color::black());
    list.PushQuad(5, Affine2::Translate(10, 10) * Affine2::Scale(20, 20), {0, 0, 4, 4},
                  Color::white(), DrawSpace::Screen);
    return list;
}

DrawCommand& PushFill(DrawList& list, const Affine2& transform, Color tint) {
    return list.PushQuad(Textures::kWhite, transform, {0, 0, 1, 1}, tint, DrawSpace::Screen);
}

TEST(DrawListTest, DrawingStartsAtTheLastOpaqueFillOverTheWholeScreen) {
    const Affine2 whole = Affine2::Scale(kW, kH);
    struct Case {
        std::string what;
        Affine2 transform;
        Color tint;
        bool clipped, masked, textured;
        size_t first;
    };
    const Case cases[] = {
        {"opaque, the whole screen", whole, Color::white(), false, false, false, 1},
        {"larger than the screen", Affine2::Translate(-5, -5) * Affine2::Scale(kW + 10, kH + 10),
         Color(0.2f, 0.3f, 0.4f, 1), false, false, false, 1},
        {"mirrored", Affine2::Translate(kW, kH) * Affine2::Scale(-kW, -kH), Color::white(), false,
         false, false, 1},
        {"see-through", whole, Color(1, 1, 1, 0.99f), false, false, false, 0},
        {"a pixel short", Affine2::Scale(kW - 1, kH), Color::white(), false, false, false, 0},
        {"turned", Affine2{0, 1, -1, 0, kW, 0} * Affine2::Scale(kH, kW), Color::white(), false,
         false, false, 0},
        {"clipped", whole, Color::white(), true, false, false, 0},
        {"masked", whole, Color::white(), false, true, false, 0},
        {"a picture (its pixels may be clear)", whole, Color::white(), false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list = ListWithSprite();
        DrawCommand& fill =
            c.textured ? list.PushQuad(5, c.transform, {0, 0, 4, 4}, c.tint, DrawSpace::Screen)
                       : PushFill(list, c.transform, c.tint);
        if (c.clipped) fill.clip = list.AddClip({0, 0, kW, kH});
        if (c.masked) {
            fill.mask = MaskInteraction::VisibleInsideMask;
            fill.maskGroup = 0;
        }
        EXPECT_EQ(list.FirstVisible(), c.first);
    }
}

TEST(DrawListTest, TheLastCoverCountsAndWhatFollowsItIsDrawn) {
    DrawList list = ListWithSprite();
    PushFill(list, Affine2::Scale(kW, kH), Color::white());
    list.PushQuad(5, Affine2::Scale(10, 10), {0, 0, 4, 4}, Color::white(), DrawSpace::Screen);
    PushFill(list, Affine2::Scale(kW, kH), Color(0, 0, 0, 1));
    list.PushText(TextRun{"Loading", 24, Color::black()});
    EXPECT_EQ(list.FirstVisible(), 3u);
    // A world-space fill covers the screen through the camera's mapping.
    DrawList world;
    world.SetView(kW, kH, Affine2::Scale(10, 10), Color::black());
    world.PushQuad(5, Affine2{}, {0, 0, 4, 4}, Color::white());
    PushFill(world, Affine2::Scale(kW / 10.0f, kH / 10.0f), Color::white()).space =
        DrawSpace::World;
    EXPECT_EQ(world.FirstVisible(), 1u);
    EXPECT_EQ(DrawList{}.FirstVisible(), 0u);
}

}  // namespace
}  // namespace engine
