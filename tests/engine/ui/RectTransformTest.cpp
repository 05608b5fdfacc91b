// RectTransform: rectangles from anchors, offsets, corners in screen pixels, and keeping the
// Transform in step with parents and with outside moves.
#include "engine/ui/RectTransform.h"

#include "UiTestKit.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

using testing::AddRect;
using testing::CanvasToPixels;
using testing::Element;
using testing::UiWorld;

class RectTransformTest : public UiWorld {};

TEST_F(RectTransformTest, CanvasCoversTheScreenAtItsScale) {
    RectTransform* rt = canvasObject->GetComponent<RectTransform>();
    EXPECT_EQ(rt->rect(), (Rect{-540, -960, 1080, 1920}));
    const auto corners = rt->GetWorldCorners();
    EXPECT_EQ(corners[0], (Vector3{0, 0, 0}));
    EXPECT_EQ(corners[2], (Vector3{540, 960, 0}));
}

struct AnchorCase {
    const char* what;
    Vector2 anchorMin, anchorMax, position, sizeDelta, pivot;
    Rect rect;            // own space
    Vector2 lowerLeftPx;  // screen pixels of the lower-left corner
};

TEST_F(RectTransformTest, AnchorsPivotAndPositionGiveRectAndCorners) {
    const AnchorCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {0.5f, 0.5f},
         {-100, -50, 200, 100},
         CanvasToPixels({-100, -50})},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {10, -20},
         {200, 100},
         {0, 1},
         {0, -100, 200, 100},
         CanvasToPixels({-540 + 10, 960 - 20 - 100})},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0, 0},
         {-100, -200},
         {0.5f, 0.5f},
         {-490, -860, 980, 1720},
         CanvasToPixels({-490, -860})},
        {"bottom strip",
         {0, 0},
         {1, 0},
         {0, 50},
         {0, 100},
         {0.5f, 0.5f},
         {-540, -50, 1080, 100},
         CanvasToPixels({-540, -960})},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = GameObject::Create(c.what, canvasObject->transform());
        RectTransform* rt = AddRect(go, c.anchorMin, c.anchorMax, c.position, c.sizeDelta, c.pivot);
        EXPECT_EQ(rt->rect(), c.rect);
        const Vector3 ll = rt->GetWorldCorners()[0];
        EXPECT_NEAR(ll.x, c.lowerLeftPx.x, 1e-3f);
        EXPECT_NEAR(ll.y, c.lowerLeftPx.y, 1e-3f);
    }
}

TEST_F(RectTransformTest, OffsetsMoveTheCornersAndKeepTheOtherCorner) {
    GameObject* go = GameObject::Create("Panel", canvasObject->transform());
    RectTransform* rt = AddRect(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    rt->SetOffsetMin({30, 40});
    rt->SetOffsetMax({-10, -100});
    EXPECT_EQ(rt->offsetMin(), (Vector2{30, 40}));
    EXPECT_EQ(rt->offsetMax(), (Vector2{-10, -100}));
    EXPECT_EQ(rt->rect().size(), (Vector2{1080 - 40, 1920 - 140}));
    const auto corners = rt->GetWorldCorners();
    EXPECT_EQ(corners[0].xy(), CanvasToPixels({-540 + 30, -960 + 40}));
    EXPECT_EQ(corners[2].xy(), CanvasToPixels({540 - 10, 960 - 100}));
}

TEST_F(RectTransformTest, ParentResizeMovesAndResizesStretchedChildren) {
    GameObject* parent = Element("Parent", canvasObject, {0, 0}, {400, 400});
    GameObject* child = GameObject::Create("Child", parent->transform());
    RectTransform* crt = AddRect(child, {0, 0}, {1, 0}, {0, 0}, {0, 50}, {0.5f, 0});
    EXPECT_EQ(child->transform()->localPosition().xy(), (Vector2{0, -200}));
    parent->GetComponent<RectTransform>()->SetSizeDelta({600, 800});
    EXPECT_EQ(crt->rect().width, 600);
    EXPECT_EQ(child->transform()->localPosition().xy(), (Vector2{0, -400}));
}

TEST_F(RectTransformTest, InsetFromEachParentEdge) {
    GameObject* parent = Element("Parent", canvasObject, {0, 0}, {400, 300});
    GameObject* child = GameObject::Create("Child", parent->transform());
    RectTransform* rt = AddRect(child, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 20, 100);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 30, 50);
    // Parent's rect is (-200, -150, 400, 300): left edge 20 in, top edge 30 down.
    const Vector3 ll = rt->GetWorldCorners()[0], ur = rt->GetWorldCorners()[2];
    EXPECT_EQ(ll.xy(), CanvasToPixels({-180, 150 - 30 - 50}));
    EXPECT_EQ(ur.xy(), CanvasToPixels({-80, 120}));
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 0, 100);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 10, 40);
    EXPECT_EQ(rt->GetWorldCorners()[2].xy(), CanvasToPixels({200, -150 + 50}));
}

TEST_F(RectTransformTest, OutsideMovesOfTheTransformFoldIntoTheAnchoredPosition) {
    GameObject* go = Element("Shaken", canvasObject, {100, 0}, {50, 50});
    RectTransform* rt = go->GetComponent<RectTransform>();
    go->transform()->SetLocalPosition({130, 20, 5});
    world.Step();  // the canvas brings everything in step in its LateUpdate
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{130, 20}));
    EXPECT_EQ(go->transform()->localPosition().z, 5);
    // A value set afterwards wins over the fold.
    go->transform()->SetLocalPosition({0, 0, 5});
    rt->SetAnchoredPosition({7, 8});
    world.Step();
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{7, 8}));
}

// The canvas walks its tree only when something may have moved; these changes come after
// still frames and must each reach the screen on the next frame.
TEST_F(RectTransformTest, ChangesAfterStillFramesReachTheScreenNextFrame) {
    GameObject* moved = Element("Moved", canvasObject, {100, 0}, {50, 50});
    GameObject* panel = Element("Panel", canvasObject, {0, 0}, {400, 200});
    GameObject* child = GameObject::Create("Child", canvasObject->transform());
    RectTransform* childRect = AddRect(child, {0, 0}, {0, 0}, {10, 10}, {20, 20});
    world.Run(3);
    const Vector2 childAtFirst = child->transform()->position().xy();

    moved->transform()->SetLocalPosition({130, 20, 0});
    world.Step();
    EXPECT_EQ(moved->GetComponent<RectTransform>()->anchoredPosition(), (Vector2{130, 20}));

    // Anchored to its new parent's lower-left corner rather than the canvas's.
    world.Run(3);
    child->transform()->SetParent(panel->transform(), false);
    world.Step();
    EXPECT_EQ(childRect->anchoredPosition(), (Vector2{10, 10}));
    EXPECT_EQ(child->transform()->localPosition().xy(), (Vector2{-200 + 10, -100 + 10}));
    EXPECT_NE(child->transform()->position().xy(), childAtFirst);

    // An element made elsewhere and adopted by the tree.
    world.Run(3);
    GameObject* adopted = GameObject::Create("Adopted");
    AddRect(adopted, {1, 1}, {1, 1}, {-5, -5}, {10, 10});
    adopted->transform()->SetParent(panel->transform(), false);
    world.Step();
    EXPECT_EQ(adopted->transform()->localPosition().xy(), (Vector2{200 - 5, 100 - 5}));
}

TEST_F(RectTransformTest, ShakeOnAUiElementEndsWhereItStarted) {
    GameObject* go = Element("Panel", canvasObject, {40, 60}, {50, 50});
    RectTransform* rt = go->GetComponent<RectTransform>();
    Tweens::ShakePosition(go->transform(), 0.5f, 30.0f);
    world.Run(10);
    EXPECT_NE(rt->anchoredPosition(), (Vector2{40, 60}));
    world.RunFor(1.0);
    EXPECT_NEAR(rt->anchoredPosition().x, 40, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, 60, 1e-3f);
}

}  // namespace
}  // namespace engine
