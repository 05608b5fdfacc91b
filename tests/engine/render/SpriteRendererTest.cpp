// Sprite renderer geometry (pivot, transform, flips), bounds, tint and the missing-sprite path.
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using testing::AddCamera;
using testing::AddSprite;
using testing::FlatSprite;

class SpriteRendererTest : public ::testing::Test {
  protected:
    void SetUp() override { AddCamera(); }
    const DrawCommand& OnlyQuad() {
        world.Step();
        const auto& cmds = render.drawList().commands();
        EXPECT_EQ(cmds.size(), 1u);
        return cmds.front();
    }
    World world;
    RenderSystem render{world};
};

void ExpectNear(Vector2 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

TEST_F(SpriteRendererTest, QuadCoversTheSpriteAroundItsPivot) {
    FlatSprite("test/wide", 2, 1, {0.25f, 0.0f});
    SpriteRenderer* r = AddSprite("s", "test/wide", {1, 1, 0});
    r->transform()->SetLocalScale({2, 3, 1});
    const DrawCommand& c = OnlyQuad();
    // Unit square corners in world units: 2x1 sprite scaled 2x3, pivot a quarter from the left.
    ExpectNear(c.transform.Apply({0, 0}), {1 - 0.25f * 4, 1}, "bottom left");
    ExpectNear(c.transform.Apply({1, 1}), {1 + 0.75f * 4, 1 + 3}, "top right");
    EXPECT_EQ(c.uv, (Rect{0, 0, 20, 10}));
    EXPECT_EQ(c.space, DrawSpace::World);
}

TEST_F(SpriteRendererTest, FlipsMirrorAroundThePivot) {
    FlatSprite("test/unit", 1, 1, {0.0f, 0.0f});
    struct Case {
        bool flipX, flipY;
        Vector2 far;  // where the corner (1, 1) of the unit square lands
    } cases[] = {{false, false, {1, 1}},
                 {true, false, {-1, 1}},
                 {false, true, {1, -1}},
                 {true, true, {-1, -1}}};
    SpriteRenderer* r = AddSprite("s", "test/unit", {0, 0, 0});
    for (const Case& k : cases) {
        r->flipX = k.flipX;
        r->flipY = k.flipY;
        const DrawCommand& c = OnlyQuad();
        ExpectNear(c.transform.Apply({0, 0}), {0, 0}, "pivot stays");
        ExpectNear(c.transform.Apply({1, 1}), k.far, "mirrored corner");
    }
}

TEST_F(SpriteRendererTest, TintMaskModeAndBounds) {
    FlatSprite("test/unit", 1, 1);
    SpriteRenderer* r = AddSprite("s", "test/unit", {3, -2, 0}, {1, 0.5f, 0.25f, 0.5f});
    r->maskInteraction = MaskInteraction::VisibleOutsideMask;
    r->transform()->SetEulerAngles({0, 0, 45});
    const DrawCommand& c = OnlyQuad();
    EXPECT_EQ(c.tint, (Color{1, 0.5f, 0.25f, 0.5f}));
    EXPECT_EQ(c.mask, MaskInteraction::VisibleOutsideMask);
    EXPECT_GE(c.maskGroup, 0);
    const Rect b = r->bounds();  // a unit square turned 45 degrees spans sqrt(2)
    EXPECT_NEAR(b.width, std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(b.center().x, 3, 1e-4);
    EXPECT_NEAR(b.center().y, -2, 1e-4);
}

TEST_F(SpriteRendererTest, MissingSpriteDrawsThePlaceholderAndWarnsOncePerId) {
    LogCapture log;
    AddSprite("a", "sprites/nowhere/ghost", {0, 0, 0});
    AddSprite("b", "sprites/nowhere/ghost", {1, 0, 0});
    AddSprite("c", "sprites/nowhere/other", {2, 0, 0});
    world.Run(3);
    const auto& cmds = render.drawList().commands();
    ASSERT_EQ(cmds.size(), 3u);
    for (const DrawCommand& c : cmds)
        EXPECT_EQ(c.texture, Textures::kPlaceholder);
    EXPECT_EQ(log.Count("sprites/nowhere/ghost"), 1);
    EXPECT_EQ(log.Count("sprites/nowhere/other"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "placeholder"));
    // The placeholder is a square one world unit wide.
    ExpectNear(cmds[0].transform.Apply({1, 1}) - cmds[0].transform.Apply({0, 0}), {1, 1}, "size");
}

TEST_F(SpriteRendererTest, ChangingTheSpriteIdTakesEffectNextFrame) {
    FlatSprite("test/one", 1, 1);
    FlatSprite("test/two", 2, 1);
    SpriteRenderer* r = AddSprite("s", "test/one", {0, 0, 0});
    EXPECT_EQ(OnlyQuad().uv.width, 10);
    r->sprite = ContentId{"test/two"};
    EXPECT_EQ(OnlyQuad().uv.width, 20);
}

}  // namespace
}  // namespace engine
