// The UI sample scene: its wiring works end to end through pointer input (panel slides in, the
// popup fades in and closes, the toast button shows a notice, the list scrolls).
#include <gtest/gtest.h>

#include "platform/core/Content.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/PointerRouter.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/UIAnimation.h"
#include "ui/UIToast.h"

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

}  // namespace
