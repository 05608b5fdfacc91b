// UI pointer routing: clicks on press and release inside, topmost targets, groups that block or
// disable, presses hidden from world colliders, and drags that scroll instead of clicking.
#include "engine/ui/EventSystem.h"

#include "UiTestKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Collider2D.h"

namespace engine {
namespace {

using testing::AddImage;
using testing::AddRect;
using testing::CanvasToPixels;
using testing::Element;
using testing::Stretched;
using testing::UiWorld;

class EventSystemTest : public UiWorld {
  protected:
    // A 200x100 button at `position` counting its clicks.
    Button* MakeButton(const std::string& name, GameObject* parent, Vector2 position, int* clicks) {
        GameObject* go = Element(name, parent, position, {200, 100});
        AddImage(go);
        Button* b = go->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOverTheButton) {
    int clicks = 0;
    MakeButton("Button", canvasObject, {0, 0}, &clicks);
    const Vector2 on = CanvasToPixels({0, 0}), off = CanvasToPixels({0, 400});
    Tap(on);
    EXPECT_EQ(clicks, 1);
    // Released elsewhere: no click; pressed elsewhere and released on it: no click either.
    Press(on);
    MoveTo(off);
    Release(off);
    Press(off);
    MoveTo(on);
    Release(on);
    EXPECT_EQ(clicks, 1);
    // Leaving and coming back before the release still clicks.
    Press(on);
    MoveTo(off);
    MoveTo(on);
    Release(on);
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ATouchMarginWidensWhereTheButtonCanBePressed) {
    int clicks = 0;
    Button* b = MakeButton("Small", canvasObject, {0, 0}, &clicks);
    const Vector2 beside = CanvasToPixels({115, 0}), beyond = CanvasToPixels({125, 0});
    Tap(beside);
    EXPECT_EQ(clicks, 0);  // 15 units right of the 200-wide button
    b->GetComponent<UIImage>()->touchMargin = 20;
    Tap(beside);
    EXPECT_EQ(clicks, 1);
    Tap(beyond);  // past the margin
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ThePressGoesToTheTopmostTargetAndItsChildrenClickIt) {
    int below = 0, above = 0;
    MakeButton("Below", canvasObject, {0, 0}, &below);
    Button* top = MakeButton("Above", canvasObject, {50, 0}, &above);
    GameObject* label = Element("Label", top->gameObject(), {0, 0}, {100, 50});
    label->AddComponent<Text>()->text = "Go";
    Tap(CanvasToPixels({20, 0}));  // under both, on the label of the upper one
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    Tap(CanvasToPixels({-80, 0}));  // only the lower one
    EXPECT_EQ(below, 1);
    // A graphic that is no raycast target lets presses through.
    top->GetComponent<UIImage>()->raycastTarget = false;
    label->GetComponent<Text>()->raycastTarget = false;
    Tap(CanvasToPixels({20, 0}));
    EXPECT_EQ(below, 2);
}

TEST_F(EventSystemTest, DisabledButtonsAndNonInteractableGroupsDoNotClick) {
    int clicks = 0;
    GameObject* panel = Stretched("Panel", canvasObject);
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    Button* b = MakeButton("Button", panel, {0, 0}, &clicks);
    const Vector2 on = CanvasToPixels({0, 0});

    b->interactable = false;
    Tap(on);
    b->interactable = true;
    group->interactable = false;
    Tap(on);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->currentState(), Selectable::State::Disabled);
    // A nested group that ignores its parents allows it again.
    GameObject* inner = Stretched("Inner", panel);
    inner->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    b->transform()->SetParent(inner->transform(), false);
    Tap(on);
    EXPECT_EQ(clicks, 1);
    // Inactive objects are not there at all.
    b->gameObject()->SetActive(false);
    Tap(on);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ButtonTintsWhilePressedAndFadesBack) {
    int clicks = 0;
    Button* b = MakeButton("Button", canvasObject, {0, 0}, &clicks);
    UIImage* img = b->GetComponent<UIImage>();
    b->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b->colors.fadeDuration = 0.1f;
    world.Step();
    EXPECT_EQ(img->tint(), Color::white());
    Press(CanvasToPixels({0, 0}));
    world.RunFor(0.2);
    EXPECT_EQ(img->tint(), (Color{0.5f, 0.5f, 0.5f, 1}));
    Release(CanvasToPixels({0, 0}));
    world.RunFor(0.2);
    EXPECT_EQ(img->tint(), Color::white());
    b->interactable = false;
    world.RunFor(0.2);
    EXPECT_EQ(img->tint(), b->colors.disabledColor);
}

class Recorder : public Behaviour {
  public:
    int downs = 0;
    void OnMouseDown() override { ++downs; }
};

TEST_F(EventSystemTest, APressOnUiNeverReachesWorldColliders) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 5;
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<BoxCollider2D>()->size = {4, 4};
    Recorder* rec = box->AddComponent<Recorder>();

    GameObject* cover = Element("Cover", canvasObject, {0, 0}, {100, 100});
    UIImage* img = AddImage(cover);
    Tap(CanvasToPixels({0, 0}));
    EXPECT_EQ(rec->downs, 0);
    EXPECT_EQ(PointerRouter::pressedObject(), nullptr);
    // Beside the UI the world gets it; so it does through a group that does not block.
    Tap(CanvasToPixels({150, 0}));
    EXPECT_EQ(rec->downs, 1);
    cover->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap(CanvasToPixels({0, 0}));
    EXPECT_EQ(rec->downs, 2);
    EXPECT_EQ(Canvas::RaycastAll(CanvasToPixels({0, 0})), nullptr);
    (void)img;
}

class ScrollClickTest : public EventSystemTest {
  protected:
    void SetUp() override {
        EventSystemTest::SetUp();
        GameObject* view = Element("Scroll", canvasObject, {0, 0}, {400, 600});
        AddImage(view);
        view->AddComponent<RectMask2D>();
        GameObject* contentObject = GameObject::Create("Content", view->transform());
        content = AddRect(contentObject, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
        auto* v = contentObject->AddComponent<VerticalLayoutGroup>();
        v->childForceExpandHeight = false;
        contentObject->AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 50; ++i) {
            Button* b = MakeButton("Item" + std::to_string(i), contentObject, {0, 0}, &clicks[i]);
            b->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 100;
        }
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        world.Step();
    }
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    int clicks[50] = {};
};

TEST_F(ScrollClickTest, DragPastTheThresholdScrollsAndDoesNotClick) {
    // Item 0 is the top 100 units of the view (view top at canvas y 300).
    const Vector2 onItem0 = CanvasToPixels({0, 250});
    Drag(onItem0, onItem0 + Vector2{0, 100}, 5);  // 100 pixels up = 200 canvas units
    EXPECT_EQ(clicks[0], 0);
    EXPECT_GT(content->anchoredPosition().y, 150);
    // A small wobble under the threshold is still a tap.
    scroll->StopMovement();
    content->SetAnchoredPosition({0, 200});
    world.Step();
    Drag(onItem0, onItem0 + Vector2{3, 4}, 2);
    EXPECT_EQ(content->anchoredPosition().y, 200);
    EXPECT_EQ(clicks[2], 1);  // 200 units scrolled: item 2 is under the finger
}

TEST_F(ScrollClickTest, ItemsClippedOutOfTheViewCannotBePressed) {
    // Item 7 lies below the view's bottom edge; the press there lands on nothing.
    Tap(CanvasToPixels({0, -350}));
    EXPECT_EQ(clicks[6], 0);
    EXPECT_EQ(clicks[7], 0);
    EXPECT_FALSE(EventSystem::HitTest(CanvasToPixels({0, -350})));
}

}  // namespace
}  // namespace engine
