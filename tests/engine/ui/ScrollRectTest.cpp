// ScrollRect: the content follows a drag, keeps going with inertia, springs back past its edges
// (or stops there when clamped), and reports and takes normalized positions.
#include "engine/ui/ScrollRect.h"

#include "UiTestKit.h"

namespace engine {
namespace {

using testing::AddImage;
using testing::AddRect;
using testing::CanvasToPixels;
using testing::Element;
using testing::UiWorld;

class ScrollRectTest : public UiWorld {
  protected:
    void SetUp() override {
        UiWorld::SetUp();
        GameObject* view = Element("Scroll", canvasObject, {0, 0}, {400, 600});
        AddImage(view);
        view->AddComponent<RectMask2D>();
        GameObject* c = GameObject::Create("Content", view->transform());
        content = AddRect(c, {0, 1}, {1, 1}, {0, 0}, {0, 3000}, {0.5f, 1});
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->onValueChanged.AddListener([this](Vector2 p) { positions.push_back(p); });
        world.Step();
        positions.clear();
    }
    float y() const { return content->anchoredPosition().y; }

    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<Vector2> positions;
};

TEST_F(ScrollRectTest, DragMovesTheContentByThePointerAndInertiaCarriesOnThenStops) {
    const Vector2 start = CanvasToPixels({0, -200});
    Press(start);
    for (int i = 1; i <= 4; ++i)
        MoveTo(start + Vector2{0, 25.0f * static_cast<float>(i)});
    // 100 pixels = 200 canvas units, only along the vertical axis.
    EXPECT_NEAR(y(), 200, 1e-3f);
    EXPECT_EQ(content->anchoredPosition().x, 0);
    Release(start + Vector2{0, 100});
    const float atRelease = y();
    EXPECT_GT(scroll->velocity().y, 0);
    world.RunFor(0.5);
    EXPECT_GT(y(), atRelease + 50);
    world.RunFor(5);
    EXPECT_EQ(scroll->velocity().y, 0);
    const float rest = y();
    world.RunFor(1);
    EXPECT_EQ(y(), rest);
    EXPECT_FALSE(positions.empty());
}

TEST_F(ScrollRectTest, PressingMovingContentStopsIt) {
    scroll->SetVelocity({0, 2000});
    world.Step();
    Press(CanvasToPixels({0, 0}));
    const float held = y();
    world.RunFor(0.3);
    EXPECT_EQ(y(), held);
    Release(CanvasToPixels({0, 0}));
}

TEST_F(ScrollRectTest, ElasticEdgesGiveWayLessAndSpringBack) {
    // Pull the top of the content 200 units down past the view's top.
    Press(CanvasToPixels({0, 0}));
    MoveTo(CanvasToPixels({0, -200}));
    EXPECT_LT(y(), 0);
    EXPECT_GT(y(), -200);  // the rubber band gives less than the finger moved
    Release(CanvasToPixels({0, -200}));
    world.RunFor(2);
    EXPECT_NEAR(y(), 0, 0.5f);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtItsEdges) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Press(CanvasToPixels({0, 0}));
    MoveTo(CanvasToPixels({0, -200}));
    EXPECT_EQ(y(), 0);
    MoveTo(CanvasToPixels({0, 3000}));  // 3000 units up, past the content's bottom
    EXPECT_NEAR(y(), 3000 - 600, 1e-2f);
    Release(CanvasToPixels({0, 3000}));
}

TEST_F(ScrollRectTest, NormalizedPositionIsOneAtTheTopAndZeroAtTheBottom) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(y(), 2400, 1e-2f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(y(), 1200, 1e-2f);
    world.Step();
    ASSERT_FALSE(positions.empty());
    EXPECT_NEAR(positions.back().y, 0.5f, 1e-4f);
    // Content shorter than the view sits at its top and reports the top.
    content->SetSizeDelta({0, 100});
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(y(), 0, 1e-3f);
}

}  // namespace
}  // namespace engine
