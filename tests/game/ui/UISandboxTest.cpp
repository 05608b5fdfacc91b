// The UI sample scene: its wiring works end to end through pointer input (panel slides in, the
// popup fades in and closes, the toast button shows a notice, the list scrolls).
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIAnimation.h"
#include "game/ui/UIToast.h"

namespace {

using engine::GameObject;
using engine::Vector2;

class UISandboxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::PointerRouter::Install(world);
        engine::LoadedScene scene =
            engine::LoadSceneFromFile(engine::Content::Path("scenes/UISandbox.json"));
        ASSERT_TRUE(scene.ok()) << scene.error;
    }
    static GameObject* Find(const char* path) {
        GameObject* canvas = engine::GameObject::Find("Canvas");
        engine::Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // The screen pixel at the centre of an element.
    static Vector2 Centre(const char* path) {
        GameObject* go = Find(path);
        if (!go) return {};
        const auto c = go->GetComponent<engine::RectTransform>()->GetWorldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    void Tap(Vector2 p) {
        engine::InputFeed::PointerDown(p);
        world.Step();
        engine::InputFeed::PointerUp(p);
        world.Step();
    }
    engine::World world;
};

TEST_F(UISandboxTest, PanelPopupToastAndListWorkThroughThePointer) {
    world.RunFor(1.5);
    UIAnimation* panel = Find("SidePanel")->GetComponent<UIAnimation>();
    UIAnimation* popup = Find("Popup")->GetComponent<UIAnimation>();
    ASSERT_EQ(panel->status, UIAnimation::UIAnimStatus::IsShow);
    ASSERT_EQ(popup->status, UIAnimation::UIAnimStatus::IsShow);

    Tap(Centre("Popup/Dialog/Close"));
    world.RunFor(0.5);
    EXPECT_EQ(popup->status, UIAnimation::UIAnimStatus::IsHide);
    EXPECT_FALSE(Find("Popup")->activeSelf());

    world.RunFor(4);  // the notice shown with the popup has gone
    Tap(Centre("SidePanel/Card/ButtonsRow/ToastButton"));
    world.RunFor(0.5);
    EXPECT_EQ(UIToast::Status(), UIAnimation::UIAnimStatus::IsShow);

    engine::ScrollRect* scroll =
        Find("SidePanel/Card/ScrollView")->GetComponent<engine::ScrollRect>();
    const Vector2 from = Centre("SidePanel/Card/ScrollView");
    engine::InputFeed::PointerDown(from);
    world.Step();
    for (int i = 1; i <= 5; ++i) {
        engine::InputFeed::PointerMove(from + Vector2{0, 30.0f * static_cast<float>(i)});
        world.Step();
    }
    engine::InputFeed::PointerUp();
    world.RunFor(1);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0.95f);
}

// The settings widgets as a player uses them: the toggle stays under the finger when switched
// off, the slider follows a quick flick to zero without its handle running into the label, and
// the toast leaves the header readable.
TEST_F(UISandboxTest, SettingsWidgetsStayInPlaceAndTheToastKeepsClearOfTheHeader) {
    world.RunFor(1.5);
    Tap(Centre("Popup/Dialog/Close"));
    world.RunFor(4);

    auto* toggle = Find("SidePanel/Card/MusicRow/Toggle")->GetComponent<engine::Toggle>();
    const Vector2 toggleAt = Centre("SidePanel/Card/MusicRow/Toggle");
    Tap(toggleAt);
    world.Step();  // the layout settles
    ASSERT_FALSE(toggle->isOn());
    const Vector2 afterOff = Centre("SidePanel/Card/MusicRow/Toggle");
    EXPECT_NEAR(afterOff.x, toggleAt.x, 0.01f);
    EXPECT_NEAR(afterOff.y, toggleAt.y, 0.01f);
    EXPECT_EQ(Find("SidePanel/Card/MusicRow/State")->GetComponent<engine::Text>()->text, "off");
    Tap(toggleAt);
    EXPECT_TRUE(toggle->isOn());

    auto* slider = Find("SidePanel/Card/VolumeRow/Slider")->GetComponent<engine::Slider>();
    const Vector2 grab = Centre("SidePanel/Card/VolumeRow/Slider/HandleArea/Handle");
    engine::InputFeed::PointerDown(grab);
    world.Step();
    engine::InputFeed::PointerMove(grab + Vector2{-400, 0});
    engine::InputFeed::PointerUp(grab + Vector2{-400, 0});
    world.Step();
    world.Step();
    EXPECT_EQ(slider->value(), 0.0f);
    const auto handle = Find("SidePanel/Card/VolumeRow/Slider/HandleArea/Handle")
                            ->GetComponent<engine::RectTransform>()
                            ->GetWorldCorners();
    const auto label = Find("SidePanel/Card/VolumeRow/Label")
                           ->GetComponent<engine::RectTransform>()
                           ->GetWorldCorners();
    EXPECT_GE(handle[0].x, label[2].x);

    Tap(Centre("SidePanel/Card/ButtonsRow/ToastButton"));
    world.RunFor(0.5);
    ASSERT_EQ(UIToast::Status(), UIAnimation::UIAnimStatus::IsShow);
    const auto strip =
        Find("Toast/Holder/Strip")->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const auto header = Find("Header")->GetComponent<engine::RectTransform>()->GetWorldCorners();
    EXPECT_LE(strip[1].y, header[0].y);
    EXPECT_GT(strip[0].y, Centre("SidePanel/Card/Title").y - 200);  // still near the top
}

// Escape on the desktop and the back button of a phone raise the same back action: it closes
// the popup on top through its close button, and does nothing once no popup is open.
TEST_F(UISandboxTest, BackClosesThePopupOnTopAndThenDoesNothing) {
    world.RunFor(1.5);
    UIAnimation* panel = Find("SidePanel")->GetComponent<UIAnimation>();
    UIAnimation* popup = Find("Popup")->GetComponent<UIAnimation>();
    ASSERT_EQ(popup->status, UIAnimation::UIAnimStatus::IsShow);
    engine::InputFeed::Back();
    world.RunFor(0.5);
    EXPECT_EQ(popup->status, UIAnimation::UIAnimStatus::IsHide);
    EXPECT_FALSE(Find("Popup")->activeSelf());

    engine::InputFeed::Back();
    world.RunFor(0.5);
    EXPECT_EQ(panel->status, UIAnimation::UIAnimStatus::IsShow);
    EXPECT_FALSE(Find("Popup")->activeSelf());
}

}  // namespace
