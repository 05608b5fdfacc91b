// BackButton: the back action presses the topmost eligible back button, and nothing else.
#include "engine/ui/BackButton.h"

#include "UiTestKit.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

using testing::AddImage;
using testing::Element;
using testing::UiWorld;

class BackButtonTest : public UiWorld {
  protected:
    // A popup-like panel with a close button marked for back; clicks are recorded by name.
    Button* MakeClose(const std::string& name, GameObject* parent) {
        GameObject* go = Element(name, parent, {0, 0}, {200, 100});
        AddImage(go);
        Button* b = go->AddComponent<Button>();
        b->onClick.AddListener([this, name] { pressed.push_back(name); });
        go->AddComponent<BackButton>();
        return b;
    }
    void Back() {
        InputFeed::Back();
        world.Step();
    }
    std::vector<std::string> pressed;
};

TEST_F(BackButtonTest, PressesTheTopmostEligibleButtonOncePerBack) {
    GameObject* first = Element("First", canvasObject, {0, 0}, {500, 500});
    MakeClose("FirstClose", first);
    GameObject* second = Element("Second", canvasObject, {0, 0}, {500, 500});
    Button* secondClose = MakeClose("SecondClose", second);

    Back();
    EXPECT_EQ(pressed, (std::vector<std::string>{"SecondClose"}));  // the later one is on top
    world.Step();
    EXPECT_EQ(pressed.size(), 1u);  // one back, one press

    second->SetActive(false);  // the top popup closed: back reaches the one under it
    Back();
    secondClose->gameObject()->SetActive(true);
    EXPECT_EQ(pressed.back(), "FirstClose");

    second->SetActive(true);
    secondClose->interactable = false;
    Back();
    EXPECT_EQ(pressed.back(), "FirstClose");
    EXPECT_EQ(pressed.size(), 3u);
}

TEST_F(BackButtonTest, WithNoBackButtonBackDoesNothing) {
    GameObject* panel = Element("Panel", canvasObject, {0, 0}, {500, 500});
    GameObject* go = Element("Plain", panel, {0, 0}, {200, 100});
    AddImage(go);
    go->AddComponent<Button>()->onClick.AddListener([this] { pressed.push_back("Plain"); });
    Back();
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(BackButton::Target(), nullptr);
    EXPECT_FALSE(BackButton::PressTarget());
}

}  // namespace
}  // namespace engine
