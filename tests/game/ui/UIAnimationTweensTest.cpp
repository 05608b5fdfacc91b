// UIAnimation's static tween helpers: counting labels, scale, move, fade and rotate on any object.
#include <string>
#include <vector>

#include "UiGameKit.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIAnimation.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using uitest::GameObject;

class UIAnimationTweensTest : public uitest::UiGameWorld {};

TEST_F(UIAnimationTweensTest, DoNumberCountsUpInItsTimeAndEndsOnTheExactValue) {
    struct Case {
        int end;
        double seconds;
    };
    for (const Case c : {Case{30, 0.3}, Case{500, 1.5}, Case{10, 0.25}}) {
        SCOPED_TRACE(c.end);
        GameObject* go = GameObject::Create("Label", canvasObject->transform());
        engine::Text* text = go->AddComponent<engine::Text>();
        bool done = false;
        std::vector<std::string> shown;
        UIAnimation::DoNumber(text, 0, c.end, "+{0}", [&] { done = true; });
        EXPECT_EQ(text->text, "0");
        world.RunFor(c.seconds - 0.05);
        EXPECT_FALSE(done);
        EXPECT_EQ(text->text.front(), '+');
        world.RunFor(0.1);
        EXPECT_TRUE(done);
        EXPECT_EQ(text->text, "+" + std::to_string(c.end));
    }
    EXPECT_EQ(UIAnimation::FormatNumber("{0:N0} pts", 1234567), "1,234,567 pts");
    EXPECT_EQ(UIAnimation::FormatNumber("", 7), "7");
}

TEST_F(UIAnimationTweensTest, StaticTweensScaleFadeAndMoveThenComeBack) {
    GameObject* go = GameObject::Create("Thing", canvasObject->transform());
    engine::Transform* t = go->transform();
    UIAnimation::DoScale(t, 1.5f, 1.0f, 0.2f, true);
    world.RunFor(0.15);
    EXPECT_EQ(t->localScale().x, 1);  // still in the delay
    world.RunFor(0.35);
    EXPECT_GT(t->localScale().x, 1.2f);
    world.RunFor(1.0);
    EXPECT_NEAR(t->localScale().x, 1, 1e-5f);

    bool moved = false;
    UIAnimation::DoMoveZ(t, 0, -2, 0.5f, 0, false, [&] { moved = true; });
    world.RunFor(0.6);
    EXPECT_TRUE(moved);
    EXPECT_NEAR(t->localPosition().z, -2, 1e-5f);

    engine::UIImage* img = go->AddComponent<engine::UIImage>();
    bool faded = false;
    UIAnimation::DoAlpha(img, 0.2f, 1.0f, 0.5f, 0, true, [&] { faded = true; });
    EXPECT_NEAR(img->color.a, 0.2f, 1e-6f);
    world.RunFor(0.3);
    EXPECT_GT(img->color.a, 0.5f);
    world.RunFor(0.3);
    EXPECT_TRUE(faded);
    EXPECT_NEAR(img->color.a, 0.2f, 1e-5f);

    LogCapture logs;
    UIAnimation::DoRotateZ(nullptr, 90, 1);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "DoRotateZ: the target is missing"));
}

}  // namespace
