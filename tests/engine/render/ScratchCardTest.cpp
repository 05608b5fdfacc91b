// Scratch card: strokes without gaps, the erased share over the opaque area, the finger
// switch, reveal, texture changes only in frames that erased, and raster output.
#include "engine/render/ScratchCard.h"

#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/SoftwareRaster.h"

namespace engine {
namespace {

using testing::AddCamera;
using testing::AddSprite;
using testing::FlatSprite;

// A 4 x 2 unit card at 50 texels per unit; with `holed` its right half is transparent.
const Sprite* CardSprite(const std::string& id, bool holed) {
    Image img = Image::Filled(200, 100, {0.2f, 0.8f, 0.2f, 1});
    if (holed)
        for (int y = 0; y < 100; ++y)
            for (int x = 100; x < 200; ++x)
                img.at(x, y)[3] = 0;
    Sprite s;
    s.id = id;
    s.texture = Textures::FromImage(id, std::move(img));
    s.rect = {0, 0, 200, 100};
    s.pixelsPerUnit = 50;
    return SpriteRegistry::Register(s);
}

class ScratchCardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PointerRouter::Install(world);
        AddCamera(Color::black());
    }
    ScratchCard* AddCard(bool holed = false) {
        CardSprite("test/card", holed);
        GameObject* go = GameObject::Create("Card");
        auto* card = go->AddComponent<ScratchCard>();
        card->sprite = ContentId{"test/card"};
        card->brushRadius = 0.25f;
        card->SetSortingOrder(5);
        return card;
    }
    Vector2 Screen(Vector2 w) {
        const Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }
    // Texel alpha of the card's surface at a world point.
    int AlphaAt(const ScratchCard* card, Vector2 w) {
        const Image& img = Textures::Pixels(card->texture());
        const int x = static_cast<int>((w.x + 2) * 50), y = static_cast<int>((1 - w.y) * 50);
        return img.at(x, y)[3];
    }

    World world;
    RenderSystem render{world};
};

TEST_F(ScratchCardTest, OneFastStrokeErasesTheWholeCapsuleWithoutGaps) {
    ScratchCard* card = AddCard();
    card->EraseStroke({-1.5f, 0}, {1.5f, 0});
    for (float x = -1.5f; x <= 1.5f; x += 0.02f) {
        ASSERT_EQ(AlphaAt(card, {x, 0}), 0) << x;
        ASSERT_EQ(AlphaAt(card, {x, 0.2f}), 0) << x;
        ASSERT_EQ(AlphaAt(card, {x, 0.3f}), 255) << x;  // beyond the brush
    }
    EXPECT_EQ(AlphaAt(card, {1.7f, 0}), 0);  // the round end
    EXPECT_EQ(AlphaAt(card, {1.8f, 0}), 255);
    // A 3 x 0.5 band plus a disc of radius 0.25, over the 4 x 2 card.
    const double expected = (3 * 0.5 + 3.14159265 * 0.25 * 0.25) / 8;
    EXPECT_NEAR(card->EraseProgress(), expected, 0.01);
}

TEST_F(ScratchCardTest, DiagonalStrokeIsContinuous) {
    ScratchCard* card = AddCard();
    card->EraseStroke({-1.8f, -0.8f}, {1.8f, 0.8f});
    for (float t = 0; t <= 1; t += 0.01f)
        ASSERT_EQ(AlphaAt(card, {-1.8f + 3.6f * t, -0.8f + 1.6f * t}), 0) << t;
    EXPECT_EQ(AlphaAt(card, {-1.8f, 0.8f}), 255);
}

TEST_F(ScratchCardTest, ErasedShareCountsOnlyTheOpaqueArea) {
    ScratchCard* card = AddCard(/*holed=*/true);
    world.Step();
    EXPECT_EQ(card->opaquePixels(), 100 * 100);
    card->EraseStroke({1, -1}, {1, 1});  // rubbing the transparent half counts nothing
    EXPECT_FLOAT_EQ(card->EraseProgress(), 0.0f);
    for (float y = -1; y <= 1; y += 0.2f)
        card->EraseStroke({-2, y}, {0, y});
    EXPECT_FLOAT_EQ(card->EraseProgress(), 1.0f);
}

TEST_F(ScratchCardTest, FingerErasesAlongItsPathOnlyWhileInputIsAllowed) {
    ScratchCard* card = AddCard();
    card->SetInputEnabled(false);
    InputFeed::PointerDown(Screen({-1.5f, 0}));
    world.Step();
    InputFeed::PointerMove(Screen({1.5f, 0}));
    world.Step();
    EXPECT_FLOAT_EQ(card->EraseProgress(), 0.0f);

    // Allowed again mid-press: the stroke starts where the finger is, not where it was.
    card->SetInputEnabled(true);
    world.Step();
    EXPECT_EQ(AlphaAt(card, {1.5f, 0}), 0);
    EXPECT_EQ(AlphaAt(card, {0, 0}), 255);
    // One jump between two frames erases the whole path between them.
    InputFeed::PointerMove(Screen({-1.5f, -0.5f}));
    world.Step();
    for (float t = 0; t <= 1; t += 0.02f)
        ASSERT_EQ(AlphaAt(card, {1.5f - 3 * t, -0.5f * t}), 0) << t;
    InputFeed::PointerUp(Screen({-1.5f, -0.5f}));
    world.Step();
    // A new press does not join up with the released stroke.
    InputFeed::PointerDown(Screen({-1.5f, 0.7f}));
    world.Step();
    InputFeed::PointerMove(Screen({-1.4f, 0.7f}));
    world.Step();
    EXPECT_EQ(AlphaAt(card, {-1.5f, 0.7f}), 0);
    EXPECT_EQ(AlphaAt(card, {-1.5f, 0.1f}), 255);
}

TEST_F(ScratchCardTest, TextureChangesOnlyInFramesThatErasedAndRevealUncoversAll) {
    ScratchCard* card = AddCard();
    world.Step();
    const std::uint32_t v0 = Textures::Info(card->texture()).version;
    InputFeed::PointerDown(Screen({0, 0}));
    world.Step();
    const std::uint32_t v1 = Textures::Info(card->texture()).version;
    EXPECT_EQ(v1, v0 + 1);
    world.Run(3);  // held still: nothing new to erase
    EXPECT_EQ(Textures::Info(card->texture()).version, v1);
    InputFeed::PointerUp(Screen({0, 0}));
    world.Step();
    EXPECT_LT(card->EraseProgress(), 0.1f);
    card->Reveal();
    EXPECT_FLOAT_EQ(card->EraseProgress(), 1.0f);
    EXPECT_EQ(Textures::Info(card->texture()).version, v1 + 1);
    EXPECT_NE(Textures::Info(card->texture()).uid, Textures::Info(Textures::kWhite).uid);
}

TEST_F(ScratchCardTest, RasterShowsThePictureBehindWhereTheCardWasErased) {
    FlatSprite("test/behind", 4, 2);
    AddSprite("Behind", "test/behind", {0, 0, 0}, {1, 0, 0, 1}, 0);
    ScratchCard* card = AddCard();
    card->EraseStroke({-1, 0}, {-0.5f, 0});
    world.Step();
    SoftwareRaster raster;
    Image frame;
    raster.Draw(render.drawList(), frame);
    auto pixel = [&](Vector2 w) {
        const Vector2 s = render.drawList().worldToScreen().Apply(w);
        return frame.at(static_cast<int>(s.x), frame.height - 1 - static_cast<int>(s.y));
    };
    EXPECT_GT(pixel({-0.75f, 0})[0], 200);  // red shows through the rubbed part
    EXPECT_LT(pixel({1, 0})[0], 100);       // the green cover elsewhere
    EXPECT_GT(pixel({1, 0})[1], 150);
}

TEST_F(ScratchCardTest, CardWithoutASpriteDrawsAndErasesNothing) {
    GameObject* go = GameObject::Create("Empty");
    auto* card = go->AddComponent<ScratchCard>();
    card->EraseAt({0, 0});
    card->Reveal();
    world.Step();
    EXPECT_FLOAT_EQ(card->EraseProgress(), 0.0f);
    EXPECT_EQ(render.drawList().commands().size(), 0u);
}

TEST(TextureIdentityTest, IdsComeBackAfterAResetButIdentitiesNever) {
    const TextureId a = Textures::FromImage("a", Image::Filled(2, 2, Color::white()));
    const std::uint64_t uidA = Textures::Info(a).uid;
    Image& pixels = Textures::EditPixels(a);
    pixels.at(0, 0)[0] = 7;
    const std::uint32_t v = Textures::Info(a).version;
    Textures::MarkChanged(a);
    EXPECT_EQ(Textures::Info(a).version, v + 1);
    EXPECT_EQ(Textures::Pixels(a).at(0, 0)[0], 7);  // edited in place
    // Built-ins are not editable: their pixels and version stay.
    Textures::EditPixels(Textures::kWhite).at(0, 0)[0] = 0;
    Textures::MarkChanged(Textures::kWhite);
    EXPECT_EQ(Textures::Pixels(Textures::kWhite).at(0, 0)[0], 255);
    EXPECT_EQ(Textures::Info(Textures::kWhite).version, 0u);

    Textures::Reset();
    const TextureId b = Textures::FromImage("b", Image::Filled(2, 2, Color::white()));
    EXPECT_EQ(b, a);                         // the slot is reused...
    EXPECT_NE(Textures::Info(b).uid, uidA);  // ...but back-ends can tell the new pixels apart
    Textures::Release(b);
    EXPECT_EQ(Textures::Pixels(b).width, 1);
}

}  // namespace
}  // namespace engine
