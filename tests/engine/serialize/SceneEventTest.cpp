// Scene-wired events: calls from scene data reach registered methods with fixed or event
// arguments, code listeners follow, and broken wiring is reported without stopping the rest.
#include "engine/serialize/SceneEvent.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

// A component with a few scene-callable methods and an event that scene data wires up.
class Wired : public Behaviour {
  public:
    SceneEvent<> onPing;
    SceneEvent<bool> onFlag;
    std::vector<std::string> log;
    static void Fields(FieldList<Wired>& f) {
        f.Add("onPing", &Wired::onPing).Add("onFlag", &Wired::onFlag);
    }
};
PW_REGISTER_COMPONENT(Wired);
PW_SCENE_ACTION(Wired, "Note", [](Wired& w, const std::string& s) { w.log.push_back(s); });
PW_SCENE_ACTION(Wired, "Flag", [](Wired& w, bool b) { w.log.push_back(b ? "on" : "off"); });
PW_SCENE_ACTION_INT(Wired, "Count", [](Wired& w, int n) { w.log.push_back(std::to_string(n)); });

constexpr const char* kScene = R"({"objects": [
  {"name": "Sender", "components": [{"type": "Wired",
     "onPing": {"calls": [
        {"target": "Receiver", "component": "Wired", "method": "Note", "argument": "hello"},
        {"target": "Receiver", "component": "Wired", "method": "Missing"},
        {"target": "Receiver", "component": "Wired", "method": "Count", "argument": "42"},
        {"target": "Lamp", "component": "GameObject", "method": "SetActive", "argument": "false"}]},
     "onFlag": {"calls": [{"target": "Receiver", "component": "Wired", "method": "Flag"}]}}]},
  {"name": "Receiver", "components": [{"type": "Wired"}]},
  {"name": "Lamp"}
]})";

TEST(SceneEventTest, WiredCallsRunInOrderThenCodeListeners) {
    World world;
    LogCapture logs;
    LoadedScene scene = LoadSceneFromString(kScene, "test.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    Wired* sender = scene.roots[0]->GetComponent<Wired>();
    Wired* receiver = scene.roots[1]->GetComponent<Wired>();
    int listened = 0;
    const int id = sender->onPing.AddListener([&] {
        ++listened;
        receiver->log.push_back("listener");
    });
    sender->onPing.Invoke();
    EXPECT_EQ(receiver->log, (std::vector<std::string>{"hello", "42", "listener"}));
    EXPECT_FALSE(scene.roots[2]->activeSelf());
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Receiver Wired.Missing"));
    // The event's own value reaches a call without a fixed argument.
    sender->onFlag.Invoke(true);
    sender->onFlag.Invoke(false);
    EXPECT_EQ(receiver->log.back(), "off");
    sender->onPing.RemoveListener(id);
    sender->onPing.Invoke();
    EXPECT_EQ(listened, 1);
}

TEST(SceneEventTest, DestroyedTargetsAndBadArgumentsAreReported) {
    World world;
    LogCapture logs;
    LoadedScene scene = LoadSceneFromString(kScene, "test.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    Wired* sender = scene.roots[0]->GetComponent<Wired>();
    sender->onPing.calls[2].argument = "many";
    DestroyImmediate(scene.roots[2]);
    sender->onPing.Invoke();
    EXPECT_TRUE(logs.Contains("\"many\" is not a whole number"));
    EXPECT_TRUE(logs.Contains("the target of GameObject.SetActive is missing or destroyed"));
}

// Subclasses as the game has them: a level kind derived from the level, a panel derived from
// the panel base; and a sibling type that shares nothing.
class WiredKind : public Wired {
  public:
    static void Fields(FieldList<WiredKind>& f) { f.Inherit<Wired>(); }
};
PW_REGISTER_COMPONENT(WiredKind);
PW_SCENE_ACTION(WiredKind, "Own", [](WiredKind& w) { w.log.push_back("own"); });
class Unrelated : public Behaviour {};
PW_REGISTER_COMPONENT(Unrelated);

PersistentCall Call(GameObject* target, std::string component, std::string method,
                    std::string argument = "") {
    return PersistentCall{target, std::move(component), std::move(method), std::move(argument)};
}

TEST(SceneEventTest, ActionsAreFoundAlongTheComponentsBaseClasses) {
    World world;
    LogCapture logs;
    GameObject* go = GameObject::Create("Level");
    go->AddComponent<Unrelated>();
    auto* kind = go->AddComponent<WiredKind>();
    struct Case {
        const char* component;
        const char* method;
        const char* heard;
    };
    const Case cases[] = {
        {"Wired", "Note", "base named, subclass on the object"},
        {"WiredKind", "Note", "subclass named, method of the base"},
        {"WiredKind", "Own", "own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.method);
        kind->log.clear();
        SceneActions::Invoke(Call(go, c.component, c.method, c.heard), {});
        EXPECT_EQ(kind->log, std::vector<std::string>{c.heard});
    }
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_TRUE(SceneActions::Resolves(Call(go, "WiredKind", "Note")));
    EXPECT_FALSE(SceneActions::Has("WiredKind", "Note"));  // registered on the base only

    // A base never reaches a method only its subclass has, nor an unrelated type a base's method.
    GameObject* plain = GameObject::Create("Plain");
    auto* base = plain->AddComponent<Wired>();
    plain->AddComponent<Unrelated>();
    SceneActions::Invoke(Call(plain, "Wired", "Own"), {});
    SceneActions::Invoke(Call(plain, "Unrelated", "Note", "x"), {});
    EXPECT_TRUE(base->log.empty());
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Plain Wired.Own is not a method"));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Plain Unrelated.Note is not a method"));
    EXPECT_FALSE(SceneActions::Resolves(Call(plain, "Wired", "Own")));
    EXPECT_FALSE(SceneActions::Resolves(Call(GameObject::Create("Bare"), "Wired", "Note")));
    SceneActions::Invoke(Call(GameObject::Create("Empty"), "Wired", "Note", "x"), {});
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Empty Wired.Note: the object has no Wired"));
}

TEST(SceneEventTest, AComponentOfTheExactTypeIsPreferredOverASubclass) {
    World world;
    GameObject* go = GameObject::Create("Both");
    auto* kind = go->AddComponent<WiredKind>();
    auto* exact = go->AddComponent<Wired>();
    SceneActions::Invoke(Call(go, "Wired", "Note", "hi"), {});
    EXPECT_EQ(exact->log, std::vector<std::string>{"hi"});
    EXPECT_TRUE(kind->log.empty());
}

TEST(SceneEventTest, ListenersMayRemoveThemselvesWhileTheEventRuns) {
    SceneEvent<int> e;
    std::vector<int> seen;
    int self = 0;
    self = e.AddListener([&](int v) {
        seen.push_back(v);
        e.RemoveListener(self);
    });
    e.AddListener([&](int v) { seen.push_back(v * 10); });
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
}

// A button wired to press itself, or two wired to each other, would recurse until the stack
// overflows: the inner invocation is refused and named, each click runs once, and the event
// works again afterwards.
TEST(SceneEventTest, AnEventInvokedAgainFromInsideItselfIsRefused) {
    World world;
    LoadedScene scene = LoadSceneFromString(R"({"objects": [
      {"name": "Self", "components": [{"type": "Button",
         "onClick": {"calls": [{"target": "Self", "component": "Button", "method": "Press"}]}}]},
      {"name": "A", "components": [{"type": "Button",
         "onClick": {"calls": [{"target": "B", "component": "Button", "method": "Press"}]}}]},
      {"name": "B", "components": [{"type": "Button",
         "onClick": {"calls": [{"target": "A", "component": "Button", "method": "Press"}]}}]}
    ]})",
                                            "loops.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    struct Case {
        int button;
        std::vector<int> clicksPerButton;  // Self, A, B
        const char* named;
    };
    const Case cases[] = {{0, {1, 0, 0}, "Self Button.Press"}, {1, {0, 1, 1}, "B Button.Press"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::vector<int> clicks(3, 0);
        std::vector<int> ids;
        for (int i = 0; i < 3; ++i)
            ids.push_back(scene.roots[i]->GetComponent<Button>()->onClick.AddListener(
                [&clicks, i] { ++clicks[i]; }));
        LogCapture log;
        scene.roots[c.button]->GetComponent<Button>()->Press();
        EXPECT_EQ(clicks, c.clicksPerButton);
        EXPECT_EQ(log.Count("invoked again while it runs"), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.named));
        scene.roots[c.button]->GetComponent<Button>()->Press();
        EXPECT_EQ(clicks[c.button], 2) << "the event runs again once the first run is over";
        for (int i = 0; i < 3; ++i)
            scene.roots[i]->GetComponent<Button>()->onClick.RemoveListener(ids[i]);
    }
}

}  // namespace
}  // namespace engine
