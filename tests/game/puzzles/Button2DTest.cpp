// Pressable 2D objects: wired calls on press (not on release), code listeners, clones calling
// their own targets, empty actions and wiring mistakes.
#include "game/puzzles/Button2D.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/serialize/SceneEvent.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/world2d/Camera.h"

namespace {

// A target for wired calls.
class PressCounter : public engine::Behaviour {
  public:
    std::vector<int> calls;  // 0 for Hit, the argument for Add
    void Hit() { calls.push_back(0); }
    void Add(int n) { calls.push_back(n); }
};

}  // namespace

PW_REGISTER_COMPONENT(PressCounter);
PW_SCENE_ACTION(PressCounter, "Hit", [](PressCounter& c) { c.Hit(); });
PW_SCENE_ACTION_INT(PressCounter, "Add", [](PressCounter& c, int n) { c.Add(n); });

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Root", "components": [{"type": "PressCounter"}], "children": [
    {"name": "Button", "components": [
      {"type": "BoxCollider2D", "size": [2, 2]},
      {"type": "Button2D", "action": {"calls": [
        {"target": "Root", "component": "PressCounter", "method": "Hit"},
        {"target": "Root", "component": "PressCounter", "method": "Add", "argument": "7"}]}}]},
    {"name": "Silent", "transform": {"position": [0, 3, 0]}, "components": [
      {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "Button2D"}]}]}]})";

class Button2DTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::PointerRouter::Install(world);
        engine::LoadedScene scene = engine::LoadSceneFromString(kScene, "test.json");
        ASSERT_TRUE(scene.ok()) << scene.error;
        root = world.FindObject("Root");
        counter = root->GetComponent<PressCounter>();
    }
    engine::Vector2 Screen(engine::Vector2 w) {
        engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }

    engine::World world;
    engine::GameObject* root = nullptr;
    PressCounter* counter = nullptr;
};

TEST_F(Button2DTest, PressRunsTheWiredCallsThenCodeListenersAndReleaseDoesNothing) {
    auto* button = root->transform()->Find("Button")->gameObject()->GetComponent<Button2D>();
    std::vector<int> order;
    button->action.AddListener([&] { order.push_back(static_cast<int>(counter->calls.size())); });
    engine::InputFeed::PointerDown(Screen({0.5f, 0.5f}));
    world.Step();
    EXPECT_EQ(counter->calls, (std::vector<int>{0, 7}));
    EXPECT_EQ(order, (std::vector<int>{2}));  // after both wired calls
    world.Run(3);                             // held: no repeat
    engine::InputFeed::PointerUp(Screen({0.5f, 0.5f}));
    world.Run(2);
    EXPECT_EQ(counter->calls.size(), 2u);

    button->action.calls.clear();  // code rewires the button
    button->action.AddListener([&] { order.push_back(-1); });
    engine::InputFeed::PointerDown(Screen({0, 0}));
    engine::InputFeed::PointerUp(Screen({0, 0}));
    world.Run(2);
    EXPECT_EQ(counter->calls.size(), 2u);
    EXPECT_EQ(order.back(), -1);
}

TEST_F(Button2DTest, CloneCallsItsOwnTarget) {
    engine::GameObject* copy = engine::Instantiate(root);
    copy->transform()->SetPosition({10, 0, 0});  // out of view: press it directly
    copy->transform()->Find("Button")->gameObject()->GetComponent<Button2D>()->OnMouseDown();
    EXPECT_TRUE(counter->calls.empty());
    EXPECT_EQ(copy->GetComponent<PressCounter>()->calls, (std::vector<int>{0, 7}));
}

TEST_F(Button2DTest, EmptyActionDoesNothing) {
    engine::LogCapture log;
    engine::InputFeed::PointerDown(Screen({0, 3}));
    engine::InputFeed::PointerUp(Screen({0, 3}));
    world.Run(2);
    EXPECT_TRUE(counter->calls.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Button2DTest, WiringMistakesAreReportedWithTheObjectAndDoNotCrash) {
    engine::LogCapture log;
    engine::LoadedScene scene = engine::LoadSceneFromString(
        R"({"objects": [{"name": "Bad", "components": [{"type": "Button2D", "action": {"calls": [
            {"target": "Bad", "component": "PressCounter", "method": "Nope"},
            {"target": "Bad", "component": "PressCounter", "method": "Hit"}]}}]}]})",
        "bad.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Bad: PressCounter.Nope is not a method scene data may call"));
    log.Clear();
    world.FindObject("Bad")->GetComponent<Button2D>()->OnMouseDown();
    // Neither call can run: one is unknown, the other's target has no PressCounter.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is not a method scene data may call"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the object has no PressCounter"));
    EXPECT_TRUE(counter->calls.empty());
}

}  // namespace
