// UIAnimation: show and hide requests (queued, dropped, ignored), the animations and their
// callbacks, the cascade to children and the position rule.
#include "game/ui/UIAnimation.h"

#include "UiGameKit.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UICore.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using uitest::GameObject;
using uitest::RectTransform;
using uitest::Vector2;
using Status = UIAnimation::UIAnimStatus;
using Type = UIAnimation::Type;
using Role = UIAnimation::NavigationType;
using Move = UIAnimation::MovePosition;
using Statuses = std::vector<Status>;

class UIAnimationTest : public uitest::UiGameWorld {};

TEST_F(UIAnimationTest, ShowPlaysTheEntranceThenReportsInOrder) {
    UIAnimation* a = Panel("Popup", nullptr, Role::Popup);
    auto* statuses = Watch(a);
    std::vector<std::string> calls;
    a->m_StartEvent.AddListener([&] { calls.push_back("startEvent"); });
    a->m_ShowCompletedEvent.AddListener([&] { calls.push_back("completedEvent"); });
    world.Step();  // first frame: hidden at start
    EXPECT_FALSE(a->gameObject()->activeSelf());

    a->Show([&] { calls.push_back("onStart"); }, [&] { calls.push_back("onCompleted"); }, false);
    EXPECT_EQ(a->status, Status::IsAnimationShow);  // accepted in the frame of the request
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(UIManager::CurPopup(), a);
    world.RunFor(0.15);
    EXPECT_EQ(calls, (std::vector<std::string>{"onStart", "startEvent"}));
    world.RunFor(0.25);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"onStart", "startEvent", "onCompleted", "completedEvent"}));
    EXPECT_EQ(*statuses, (Statuses{Status::IsAnimationShow, Status::IsShow}));
    EXPECT_EQ(a->canvasGroup->alpha, 1);
}

TEST_F(UIAnimationTest, ShowOnAShownPanelAndHideOnAHiddenOneDoNothing) {
    UIAnimation* a = Panel("Panel", nullptr);
    world.Step();
    int called = 0;
    a->Hide([&] { ++called; });
    world.RunFor(0.5);
    EXPECT_EQ(a->status, Status::IsHide);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    a->Show();
    world.RunFor(0.5);
    ASSERT_EQ(a->status, Status::IsShow);
    a->Show([&] { ++called; }, [&] { ++called; }, false);
    world.RunFor(0.5);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(a->status, Status::IsShow);
}

TEST_F(UIAnimationTest, RequestsDuringAnAnimationWaitForItsEnd) {
    UIAnimation* a = Panel("Panel", nullptr);
    a->timeAnimationIn = 0.5f;
    a->timeAnimationOut = 0.5f;
    auto* statuses = Watch(a);
    world.Step();
    bool hidden = false;
    a->Show();
    world.RunFor(0.1);
    a->Hide([&] { hidden = true; });  // during the entrance
    world.RunFor(0.3);
    EXPECT_EQ(a->status, Status::IsAnimationShow);
    world.RunFor(0.35);
    EXPECT_EQ(a->status, Status::IsAnimationHide);
    a->Show();  // during the exit
    world.RunFor(0.6);
    EXPECT_TRUE(hidden);
    world.RunFor(0.6);
    EXPECT_EQ(a->status, Status::IsShow);
    EXPECT_EQ(*statuses, (Statuses{Status::IsAnimationShow, Status::IsShow, Status::IsAnimationHide,
                                   Status::IsHide, Status::IsAnimationShow, Status::IsShow}));
}

TEST_F(UIAnimationTest, ShowOfAPopupWhileAnotherPopupEntersIsDroppedForGood) {
    UIAnimation* first = Panel("First", nullptr, Role::Popup);
    UIAnimation* second = Panel("Second", nullptr, Role::Popup);
    UIAnimation* screen = Panel("Screen", nullptr, Role::Screen);
    world.Step();
    first->Show();
    world.Step();
    second->Show();
    screen->Show();  // another role is not throttled
    world.RunFor(1.0);
    EXPECT_EQ(first->status, Status::IsShow);
    EXPECT_EQ(second->status, Status::IsHide);
    EXPECT_EQ(screen->status, Status::IsShow);
    EXPECT_EQ(UIManager::listPopup().size(), 1u);
    EXPECT_EQ(UIManager::CurScreen(), screen);
    // Once nothing enters, the same request goes through.
    second->Show();
    world.RunFor(1.0);
    EXPECT_EQ(second->status, Status::IsShow);
    EXPECT_EQ(UIManager::CurPopup(), second);
}

// A show while another panel of the same role enters is dropped; a panel of another role, or a
// panel of the same role that is leaving, throttles nothing.
TEST_F(UIAnimationTest, OnlyAnEntranceOfTheSameRoleDropsAShow) {
    struct Case {
        const char* name;
        Role busyRole;
        bool busyLeaving;  // the busy panel is in its exit rather than its entrance
        Role requestedRole;
        Status expected;
    };
    const Case cases[] = {
        {"popup entering, popup asked", Role::Popup, false, Role::Popup, Status::IsHide},
        {"screen entering, screen asked", Role::Screen, false, Role::Screen, Status::IsHide},
        {"popup entering, screen asked", Role::Popup, false, Role::Screen, Status::IsShow},
        {"screen entering, popup asked", Role::Screen, false, Role::Popup, Status::IsShow},
        {"popup leaving, popup asked", Role::Popup, true, Role::Popup, Status::IsShow},
        {"screen leaving, screen asked", Role::Screen, true, Role::Screen, Status::IsShow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIAnimation* busy = Panel(std::string("Busy ") + c.name, nullptr, c.busyRole);
        UIAnimation* asked = Panel(std::string("Asked ") + c.name, nullptr, c.requestedRole);
        busy->timeAnimationIn = busy->timeAnimationOut = 0.5f;
        world.Step();
        if (c.busyLeaving) {
            busy->Show();
            world.RunFor(0.7);
            busy->Hide();
        } else {
            busy->Show();
        }
        world.Step();
        ASSERT_EQ(busy->status, c.busyLeaving ? Status::IsAnimationHide : Status::IsAnimationShow);
        asked->Show();
        world.RunFor(1.2);
        EXPECT_EQ(asked->status, c.expected);
    }
}

// Entrances and exits of both kinds run on real time, so a paused game can still close a panel.
TEST_F(UIAnimationTest, PanelsShowAndHideWhileTheTimeScaleIsZero) {
    for (const auto& [in, out] :
         {std::pair{Type::SlideIn, Type::SlideOut}, std::pair{Type::FadeIn, Type::FadeOut}}) {
        SCOPED_TRACE(static_cast<int>(in));
        UIAnimation* a = Panel("Paused", nullptr, Role::None, in, out);
        a->startPos = a->endPos = Move::LeftScreenEdge;
        world.Step();
        world.SetTimeScale(0);
        bool hidden = false;
        a->Show();
        world.RunFor(0.5);
        EXPECT_EQ(a->status, Status::IsShow);
        a->Hide([&] { hidden = true; });
        world.RunFor(0.5);
        EXPECT_EQ(a->status, Status::IsHide);
        EXPECT_TRUE(hidden);
        EXPECT_FALSE(a->gameObject()->activeSelf());
        world.SetTimeScale(1);
    }
}

TEST_F(UIAnimationTest, ParentCompletesWithItsLastChildAndSkipsDetachedChildren) {
    UIAnimation* parent = Panel("Parent", nullptr, Role::None, Type::SlideIn, Type::SlideOut);
    parent->startPos = parent->endPos = Move::LeftScreenEdge;
    parent->timeAnimationIn = 0.2f;
    UIAnimation* slow = Panel("Slow", parent->gameObject());
    slow->timeAnimationIn = 1.0f;
    UIAnimation* quick = Panel("Quick", parent->gameObject());
    quick->timeAnimationIn = 0.1f;
    UIAnimation* detached = Panel("Detached", parent->gameObject());
    detached->dontPlayWithParent = true;
    auto* slowStatuses = Watch(slow);
    world.Step();
    // The children are hidden by their own first frame once the parent shows.
    bool done = false;
    parent->Show(
        nullptr, [&] { done = true; }, false);
    world.RunFor(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(parent->status, Status::IsShow);
    EXPECT_EQ(quick->status, Status::IsShow);
    EXPECT_NE(slow->status, Status::IsShow);
    EXPECT_FALSE(detached->gameObject()->activeSelf());
    world.RunFor(1.0);
    EXPECT_EQ(slow->status, Status::IsShow);
    // Children are played directly: no animating states.
    EXPECT_EQ(*slowStatuses, (Statuses{Status::IsShow}));
    // Their exits run alongside the parent's.
    parent->Hide();
    world.RunFor(0.5);
    EXPECT_EQ(parent->status, Status::IsHide);
    EXPECT_EQ(slow->status, Status::IsHide);
}

TEST_F(UIAnimationTest, FadeInAddsAGroupSlideInAddsNone) {
    UIAnimation* fader = Panel("Fader", nullptr);
    UIAnimation* slider = Panel("Slider", nullptr, Role::None, Type::SlideIn, Type::SlideOut);
    world.Step();
    fader->Show();
    slider->Show();
    world.RunFor(0.5);
    EXPECT_NE(fader->GetComponent<engine::CanvasGroup>(), nullptr);
    EXPECT_EQ(slider->GetComponent<engine::CanvasGroup>(), nullptr);
    EXPECT_EQ(slider->GetRectTransform()->anchoredPosition(), (Vector2{0, 0}));
}

TEST_F(UIAnimationTest, UICorePanelSlidesInFromItsEndPosition) {
    UIAnimation* a = Panel("Settings", nullptr, Role::Popup, Type::SlideIn, Type::SlideOut);
    a->startPos = Move::TopScreenEdge;
    a->endPos = Move::LeftScreenEdge;
    a->timeAnimationIn = 0.5f;
    UICore* core = a->gameObject()->AddComponent<UICore>();
    world.Step();
    bool done = false;
    core->Show([&] { done = true; });
    world.RunFor(0.1);
    const Vector2 p = a->GetRectTransform()->anchoredPosition();
    EXPECT_LT(p.x, -100);
    EXPECT_EQ(p.y, 0);
    world.RunFor(0.6);
    EXPECT_TRUE(done);
    EXPECT_EQ(core->state(), Status::IsShow);
    core->Hide();
    world.RunFor(0.5);
    EXPECT_EQ(core->state(), Status::IsHide);
}

// A game panel: scene data wires its buttons to "UICore.Show" and "UICore.Hide".
class SettingsPanel : public UICore {};

TEST_F(UIAnimationTest, SceneCallsToUICoreReachAPanelSubclass) {
    UIAnimation* a = Panel("Settings", nullptr, Role::Popup);
    SettingsPanel* panel = a->gameObject()->AddComponent<SettingsPanel>();
    world.Step();
    engine::SceneEvent<> onClick;
    onClick.calls.push_back({a->gameObject(), "UICore", "Show", ""});
    onClick.Invoke();
    world.RunFor(0.5);
    EXPECT_EQ(panel->state(), Status::IsShow);
    onClick.calls[0].method = "Hide";
    onClick.Invoke();
    world.RunFor(0.5);
    EXPECT_EQ(panel->state(), Status::IsHide);
}

TEST_F(UIAnimationTest, PositionRuleForEachMovePosition) {
    GameObject* holder = GameObject::Create("Holder", canvasObject->transform());
    uitest::AddRect(holder, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 40}, {800, 800});
    UIAnimation* a = Panel("Panel", holder);
    uitest::AddRect(a->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300},
                    {0.25f, 0.75f});
    struct Case {
        Move where;
        Vector2 expected;
    };
    // Canvas 1080x1920 units; panel 400x300 with pivot (0.25, 0.75).
    const Case cases[] = {
        {Move::ParentPosition, {30, 40}},
        {Move::LocalPosition, {0, 0}},
        {Move::TopScreenEdge, {0, 960 + 225}},
        {Move::RightScreenEdge, {540 + 100, 0}},
        {Move::BottomScreenEdge, {0, -(960 + 225)}},
        {Move::LeftScreenEdge, {-(540 + 100), 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a->GetPosition(c.where), c.expected) << static_cast<int>(c.where);
    LogCapture logs;
    EXPECT_EQ(a->GetPosition(static_cast<Move>(9)), (Vector2{0, 0}));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "went to the default setting!"));
    // The manager's rule over any rectangle: one without a parent rectangle refers to the UI
    // container.
    UIManager::SetUIContainer(holder->GetComponent<RectTransform>());
    EXPECT_EQ(UIManager::GetPosition(canvasObject->GetComponent<RectTransform>(),
                                     UIManager::Position::ParentPosition),
              (Vector2{30, 40}));
}

TEST_F(UIAnimationTest, PositionOfAPanelOutsideAnyCanvasIsLoggedAndHome) {
    GameObject* loose = GameObject::Create("Loose");
    uitest::AddRect(loose, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    UIAnimation* a = loose->AddComponent<UIAnimation>();
    LogCapture logs;
    EXPECT_EQ(a->GetPosition(Move::TopScreenEdge), (Vector2{0, 0}));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "[UIAnimaion] GetPosition: Loose "));
}

TEST_F(UIAnimationTest, HideCallbackFromShowRunsOnceAtTheNextExitAndHideAtEndDecides) {
    UIAnimation* a = Panel("Panel", nullptr);
    a->hideAtEnd = false;
    world.Step();
    int onHide = 0;
    a->Show(
        nullptr, nullptr, [&] { ++onHide; }, false);
    world.RunFor(0.5);
    a->Hide();
    world.RunFor(0.5);
    EXPECT_EQ(onHide, 1);
    EXPECT_TRUE(a->gameObject()->activeSelf());  // hideAtEnd false keeps it active
    a->Show();
    world.RunFor(0.5);
    a->Hide();
    world.RunFor(0.5);
    EXPECT_EQ(onHide, 1);
}

TEST_F(UIAnimationTest, PanelAnimationsRunOnRealTimeWhileTheGameIsPaused) {
    UIAnimation* a = Panel("Panel", nullptr, Role::None, Type::SlideIn, Type::SlideOut);
    a->animationAtStart = true;
    a->hideAtStart = false;
    world.SetTimeScale(0);
    world.RunFor(0.5);
    EXPECT_EQ(a->status, Status::IsShow);
}

TEST_F(UIAnimationTest, WithoutAManagerRequestsDoNothing) {
    engine::DestroyImmediate(manager);
    UIAnimation* a = Panel("Panel", nullptr);
    a->hideAtStart = false;
    world.Step();
    bool called = false;
    a->Show([&] { called = true; }, [&] { called = true; }, false);
    a->Hide([&] { called = true; });
    world.RunFor(0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(a->status, Status::IsHide);
}

TEST_F(UIAnimationTest, BrokenPanelsEndHiddenWithALogLine) {
    // No rectangle at all: the animation cannot start.
    GameObject* bare = GameObject::Create("Bare", canvasObject->transform());
    UIAnimation* a = bare->AddComponent<UIAnimation>();
    a->animationIn = Type::SlideIn;
    LogCapture logs;
    a->Show();
    EXPECT_EQ(a->status, Status::IsHide);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "[UIAnimation] Bare"));
    // Type None warns and finishes the request at once instead of animating for ever.
    UIAnimation* none = Panel("Nothing", nullptr, Role::None, Type::None, Type::None);
    world.Step();
    none->Show();
    world.Step();
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Nothing None not implemented!"));
    EXPECT_EQ(none->status, Status::IsShow);
    none->Hide();
    world.Step();
    EXPECT_EQ(none->status, Status::IsHide);
}

}  // namespace
