// Scene-wired events: calls from scene data reach registered methods with fixed or event
// arguments, code listeners follow, and broken wiring is reported without stopping the rest.
#include "platform/serialize/SceneEvent.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/serialize/SceneLoader.h"

namespace engine {
namespace {

// A component with a few scene-callable methods and an event that scene data wires up.
class Wired : public Behaviour {
  public:
    // Carries no value, so a call wired to it that needs an argument takes the fixed one from the
    // scene data.
    SceneEvent<> onPing;
    SceneEvent<bool> onFlag;
    // Absent from Fields, so scene data cannot fill it. Actions append here, which makes the order
    // of calls visible.
    std::vector<std::string> log;
    static void Fields(FieldList<Wired>& f) {
        f.Add("onPing", &Wired::onPing).Add("onFlag", &Wired::onFlag);
    }
};
PW_REGISTER_COMPONENT(Wired);
// The quoted name is what scene data writes as "method". The lambda's second parameter sets the
// form in which the argument arrives: text here, a bool for Flag, an int for Count.
PW_SCENE_ACTION(Wired, "Note", [](Wired& w, const std::string& s) { w.log.push_back(s); });
PW_SCENE_ACTION(Wired, "Flag", [](Wired& w, bool b) { w.log.push_back(b ? "on" : "off"); });
PW_SCENE_ACTION_INT(Wired, "Count", [](Wired& w, int n) { w.log.push_back(std::to_string(n)); });

// Tests index into this text by position: roots 0, 1 and 2 are Sender, Receiver and Lamp, and
// calls[2] is Count. Missing is not registered and sits between working calls to show that the
// rest still run. Flag has no argument, so it receives the event's value. SetActive names
// "GameObject" because it acts on the object itself.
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
    // The listener writes to the same log as the wired actions, so the log shows which came first.
    // The id is kept for RemoveListener.
    const int id = sender->onPing.AddListener([&] {
        ++listened;
        receiver->log.push_back("listener");
    });
    // Note logs "hello", Missing gives a warning, Count turns "42" into 42 and logs it, SetActive
    // switches Lamp off, and then the listener runs.
    sender->onPing.Invoke();
    EXPECT_EQ(receiver->log, (std::vector<std::string>{"hello", "42", "listener"}));
    EXPECT_FALSE(scene.roots[2]->activeSelf());
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Receiver Wired.Missing"));
    // The event's own value reaches a call without a fixed argument.
    sender->onFlag.Invoke(true);
    sender->onFlag.Invoke(false);
    EXPECT_EQ(receiver->log.back(), "off");
    sender->onPing.RemoveListener(id);
    // The wired calls run again, but listened stays at 1 because its listener is gone.
    sender->onPing.Invoke();
    EXPECT_EQ(listened, 1);
}

TEST(SceneEventTest, DestroyedTargetsAndBadArgumentsAreReported) {
    World world;
    LogCapture logs;
    LoadedScene scene = LoadSceneFromString(kScene, "test.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    Wired* sender = scene.roots[0]->GetComponent<Wired>();
    // Changes the loaded Count call in place, so the bad text is met when the event runs.
    sender->onPing.calls[2].argument = "many";
    // DestroyImmediate, not Destroy, because no frame runs between here and Invoke.
    DestroyImmediate(scene.roots[2]);
    sender->onPing.Invoke();
    EXPECT_TRUE(logs.Contains("\"many\" is not a whole number"));
    EXPECT_TRUE(logs.Contains("the target of GameObject.SetActive is missing or destroyed"));
}

TEST(SceneEventTest, ListenersMayRemoveThemselvesWhileTheEventRuns) {
    SceneEvent<int> e;
    std::vector<int> seen;
    int self = 0;
    // The id is known only after AddListener returns. The lambda captures self by reference and so
    // reads the final value when the event runs.
    self = e.AddListener([&](int v) {
        seen.push_back(v);
        e.RemoveListener(self);
    });
    e.AddListener([&](int v) { seen.push_back(v * 10); });
    // Logs 1, then 10: the removal in the middle of the run must not make the event skip the
    // second listener. Invoke(2) then adds only 20.
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
}

}  // namespace
}  // namespace engine
