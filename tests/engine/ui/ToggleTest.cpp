// Toggle and ToggleGroup: clicks flip the state and notify, groups keep one on, the check mark
// follows the state.
#include "engine/ui/Toggle.h"

#include "UiTestKit.h"

namespace engine {
namespace {

using testing::AddImage;
using testing::CanvasToPixels;
using testing::Element;
using testing::UiWorld;

class ToggleTest : public UiWorld {
  protected:
    Toggle* MakeToggle(const std::string& name, Vector2 position, bool on,
                       std::vector<bool>* heard = nullptr) {
        GameObject* go = Element(name, canvasObject, position, {100, 100});
        AddImage(go);
        GameObject* check = Element("Check", go, {0, 0}, {60, 60});
        UIImage* mark = AddImage(check);
        Toggle* t = go->AddComponent<Toggle>();
        t->graphic = mark;
        t->SetIsOnWithoutNotify(on);
        if (heard) t->onValueChanged.AddListener([heard](bool v) { heard->push_back(v); });
        return t;
    }
};

TEST_F(ToggleTest, ClickFlipsTheStateNotifiesAndShowsTheCheckMark) {
    std::vector<bool> heard;
    Toggle* t = MakeToggle("Music", {0, 0}, true, &heard);
    UIImage* mark = t->graphic->gameObject()->GetComponent<UIImage>();
    EXPECT_EQ(mark->tint().a, 1);
    Tap(CanvasToPixels({0, 0}));
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(mark->tint().a, 0);
    Tap(CanvasToPixels({0, 0}));
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    // Setting the same state, or setting without notification, says nothing.
    t->SetIsOn(true);
    t->SetIsOnWithoutNotify(false);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FALSE(t->isOn());
    t->interactable = false;
    Tap(CanvasToPixels({0, 0}));
    EXPECT_FALSE(t->isOn());
}

TEST_F(ToggleTest, GroupKeepsExactlyOneOnUnlessSwitchingOffIsAllowed) {
    std::vector<bool> a, b;
    ToggleGroup* group = canvasObject->AddComponent<ToggleGroup>();
    Toggle* first = MakeToggle("First", {-200, 0}, true, &a);
    Toggle* second = MakeToggle("Second", {200, 0}, false, &b);
    first->SetGroup(group);
    second->SetGroup(group);
    Tap(CanvasToPixels({200, 0}));
    EXPECT_TRUE(second->isOn());
    EXPECT_FALSE(first->isOn());
    EXPECT_EQ(a, (std::vector<bool>{false}));
    EXPECT_EQ(b, (std::vector<bool>{true}));
    // The last one on cannot be switched off by a click.
    Tap(CanvasToPixels({200, 0}));
    EXPECT_TRUE(second->isOn());
    group->allowSwitchOff = true;
    Tap(CanvasToPixels({200, 0}));
    EXPECT_FALSE(second->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, GroupWithNothingOnTurnsItsFirstToggleOnAtStart) {
    ToggleGroup* group = canvasObject->AddComponent<ToggleGroup>();
    Toggle* first = MakeToggle("First", {-200, 0}, false);
    Toggle* second = MakeToggle("Second", {200, 0}, false);
    first->SetGroup(group);
    second->SetGroup(group);
    world.Step();
    EXPECT_TRUE(first->isOn());
    EXPECT_FALSE(second->isOn());
    // A destroyed member leaves the group.
    DestroyImmediate(first->gameObject());
    EXPECT_EQ(group->toggles().size(), 1u);
}

TEST_F(ToggleTest, SwitchingOffKeepsItsPlaceAndLooksDifferentWithItsStateInWords) {
    Toggle* t = MakeToggle("Music", {0, 0}, true);
    UIImage* background = t->gameObject()->GetComponent<UIImage>();
    background->color = Color{0.17f, 0.71f, 0.45f, 1};
    GameObject* labelObject = Element("State", canvasObject, {120, 0}, {90, 90});
    Text* label = labelObject->AddComponent<Text>();
    t->stateText = label;
    t->SetIsOnWithoutNotify(false);
    t->SetIsOnWithoutNotify(true);  // the scene's colour is the on look
    const Color on = background->color;
    const auto before = t->rectTransform()->GetWorldCorners();
    EXPECT_EQ(label->text, "on");

    Tap(CanvasToPixels({0, 0}));
    ASSERT_FALSE(t->isOn());
    EXPECT_EQ(background->color, t->offColor);
    EXPECT_FALSE(background->color == on);
    EXPECT_EQ(label->text, "off");
    EXPECT_EQ(label->color, t->offColor);
    EXPECT_TRUE(labelObject->activeSelf());
    const auto after = t->rectTransform()->GetWorldCorners();
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(before[2], after[2]);

    Tap(CanvasToPixels({0, 0}));  // a second click in the same place reaches it again
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(background->color, on);
    EXPECT_EQ(label->text, "on");
}

}  // namespace
}  // namespace engine
