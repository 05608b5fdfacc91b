// The lifecycle table beside World: every row recorded on a three-level tree P/C/G, with the
// sequences and tweens each object runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/sequence/Sequence.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;
Events* g_events = nullptr;

void Note(const std::string& what) {
    if (g_events) g_events->push_back(what);
}

// Records its callbacks as "P:Awake"; loop sequences record "P:next" and "P:end" per resume.
class Recorder : public Behaviour {
  public:
    std::function<void()> onUpdate;
    void Awake() override { Note(Label("Awake")); }
    void OnEnable() override { Note(Label("OnEnable")); }
    void Start() override { Note(Label("Start")); }
    void Update() override {
        Note(Label("Update"));
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note(Label("LateUpdate")); }
    void OnDisable() override { Note(Label("OnDisable")); }
    void OnDestroy() override { Note(Label("OnDestroy")); }
    std::string Label(const char* what) const { return gameObject()->name() + ":" + what; }
};

Sequence EveryFrame(std::string label) {
    for (;;) {
        co_await NextFrame{};
        Note(label + ":next");
    }
}

Sequence EveryEndOfFrame(std::string label) {
    for (;;) {
        co_await EndOfFrame{};
        Note(label + ":end");
    }
}

class WorldLifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }

    // Builds P/C/G detached, then puts the whole tree into the world at once.
    void BuildTree() {
        auto detached = GameObject::CreateDetached("P");
        GameObject* c = GameObject::Create("C", detached->transform());
        GameObject* g = GameObject::Create("G", c->transform());
        for (GameObject* go : {detached.get(), c, g})
            recorders.push_back(go->AddComponent<Recorder>());
        p = GameObject::Adopt(std::move(detached));
    }
    Recorder* R(int depth) const { return recorders[static_cast<size_t>(depth)]; }
    GameObject* Obj(int depth) const { return R(depth)->gameObject(); }
    void StartLoops() {
        for (Recorder* r : recorders) {
            r->StartSequence(EveryFrame(r->gameObject()->name()));
            r->StartSequence(EveryEndOfFrame(r->gameObject()->name()));
        }
    }
    Events Take() { return std::exchange(events, {}); }

    World world;
    Events events;
    std::vector<Recorder*> recorders;
    GameObject* p = nullptr;
};

TEST_F(WorldLifecycleTest, CreationAwakensAndEnablesParentFirstThenStartsBeforeTheFirstUpdate) {
    BuildTree();
    EXPECT_EQ(Take(),
              (Events{"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable", "G:Awake", "G:OnEnable"}));
    world.Step();
    EXPECT_EQ(Take(), (Events{"P:Start", "C:Start", "G:Start", "P:Update", "C:Update", "G:Update",
                              "P:LateUpdate", "C:LateUpdate", "G:LateUpdate"}));
}

TEST_F(WorldLifecycleTest, SequencesResumeAfterUpdateAndAtTheEndOfTheFrame) {
    BuildTree();
    world.Step();
    StartLoops();
    Take();
    world.Step();
    EXPECT_EQ(Take(),
              (Events{"P:Update", "C:Update", "G:Update", "P:next", "C:next", "G:next",
                      "P:LateUpdate", "C:LateUpdate", "G:LateUpdate", "P:end", "C:end", "G:end"}));
}

TEST_F(WorldLifecycleTest, DeactivationDisablesParentFirstAndStopsEveryDescendantsSequences) {
    BuildTree();
    world.Step();
    StartLoops();
    Take();
    p->SetActive(false);
    EXPECT_EQ(Take(), (Events{"P:OnDisable", "C:OnDisable", "G:OnDisable"}));
    world.Step();
    EXPECT_TRUE(Take().empty());
    // Back on: OnEnable again, parent first, but never Awake or Start a second time, and the
    // stopped sequences stay stopped.
    p->SetActive(true);
    EXPECT_EQ(Take(), (Events{"P:OnEnable", "C:OnEnable", "G:OnEnable"}));
    world.Step();
    EXPECT_EQ(Take(), (Events{"P:Update", "C:Update", "G:Update", "P:LateUpdate", "C:LateUpdate",
                              "G:LateUpdate"}));
}

TEST_F(WorldLifecycleTest, DisablingAComponentKeepsItsSequencesRunning) {
    BuildTree();
    world.Step();
    StartLoops();
    Take();
    R(1)->SetEnabled(false);
    EXPECT_EQ(Take(), (Events{"C:OnDisable"}));
    world.Step();
    const Events frame = Take();
    EXPECT_NE(std::find(frame.begin(), frame.end(), "C:next"), frame.end());
    EXPECT_EQ(std::find(frame.begin(), frame.end(), "C:Update"), frame.end());
}

// A destroy asked for from inside the frame (from another object's Update) or between frames:
// either way no sequence of the tree resumes again, and the callbacks come at the frame's end.
class WorldLifecycleDestroyTest : public WorldLifecycleTest,
                                  public ::testing::WithParamInterface<bool> {};

TEST_P(WorldLifecycleDestroyTest, DestroyStopsEveryDescendantsSequencesAtOnce) {
    const bool fromUpdate = GetParam();
    BuildTree();
    Recorder* killer = GameObject::Create("K")->AddComponent<Recorder>();
    world.Step();
    StartLoops();
    Ref<GameObject> refs[] = {Obj(0), Obj(1), Obj(2)};
    Take();
    if (fromUpdate)
        killer->onUpdate = [this] { Destroy(p); };
    else
        Destroy(p);
    world.Step();
    Events expected = {"K:Update"};
    if (fromUpdate) expected.insert(expected.begin(), {"P:Update", "C:Update", "G:Update"});
    expected.insert(expected.end(), {"K:LateUpdate", "P:OnDisable", "C:OnDisable", "G:OnDisable",
                                     "G:OnDestroy", "C:OnDestroy", "P:OnDestroy"});
    EXPECT_EQ(Take(), expected);
    for (const Ref<GameObject>& r : refs)
        EXPECT_FALSE(r);
}

INSTANTIATE_TEST_SUITE_P(Table, WorldLifecycleDestroyTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& each) {
                             return std::string(each.param ? "FromAnUpdate" : "BetweenFrames");
                         });

TEST_F(WorldLifecycleTest, AGrandchildsSequenceMayDestroyItsWholeTree) {
    BuildTree();
    world.Step();
    auto destroyer = [](GameObject* root) -> Sequence {
        co_await NextFrame{};
        Destroy(root);            // stops this very sequence
        Note("G:after-destroy");  // still runs up to the next wait
        co_await NextFrame{};
        Note("G:never");
    };
    R(2)->StartSequence(destroyer(p));
    R(1)->StartSequence(EveryEndOfFrame("C"));
    Take();
    world.Step();
    EXPECT_EQ(Take(),
              (Events{"P:Update", "C:Update", "G:Update", "G:after-destroy", "P:OnDisable",
                      "C:OnDisable", "G:OnDisable", "G:OnDestroy", "C:OnDestroy", "P:OnDestroy"}));
    world.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(WorldLifecycleTest, DestroyImmediateRunsTheSameCallbacksAtOnce) {
    BuildTree();
    world.Step();
    StartLoops();
    Ref<GameObject> grandchild = Obj(2);
    Take();
    DestroyImmediate(p);
    EXPECT_EQ(Take(), (Events{"P:OnDisable", "C:OnDisable", "G:OnDisable", "G:OnDestroy",
                              "C:OnDestroy", "P:OnDestroy"}));
    world.Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(grandchild);
}

TEST_F(WorldLifecycleTest, DestroyingOneComponentStopsOnlyItsOwnSequences) {
    BuildTree();
    world.Step();
    StartLoops();
    Take();
    Destroy(R(1));
    EXPECT_EQ(Obj(1)->GetComponent<Recorder>(), nullptr);
    world.Step();
    EXPECT_EQ(Take(), (Events{"P:Update", "G:Update", "P:next", "G:next", "P:LateUpdate",
                              "G:LateUpdate", "P:end", "G:end", "C:OnDisable", "C:OnDestroy"}));
}

TEST_F(WorldLifecycleTest, DestroyedParentLeavesTheTreeAtOnceAndIsNoLongerFound) {
    BuildTree();
    world.Step();
    Destroy(p);
    EXPECT_EQ(GameObject::Find("P"), nullptr);
    EXPECT_EQ(GameObject::Find("G"), nullptr);
    EXPECT_TRUE(Obj(2)->destroying());
    EXPECT_TRUE(R(2)->destroying());
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(WorldLifecycleTest, TweensOutliveDeactivationButDieQuietlyWithTheirTarget) {
    BuildTree();
    world.Step();
    auto value = std::make_shared<float>(0.0f);
    int completions = 0;
    auto tween = [&] {
        Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 1.0f)
            .SetTarget(Obj(2)->transform())
            .OnComplete([&completions] { ++completions; });
    };
    tween();
    p->SetActive(false);
    world.RunFor(0.5);
    EXPECT_GT(*value, 0.2f);  // the grandchild's tween runs on while its tree is inactive
    world.RunFor(0.6);
    EXPECT_EQ(completions, 1);

    *value = 0;
    tween();
    world.RunFor(0.2);
    const float atDestroy = *value;
    EXPECT_GT(atDestroy, 0.0f);
    Destroy(p);
    world.Step();  // the tree is freed at the end of this frame
    const float afterFree = *value;
    world.RunFor(1.5);
    EXPECT_FLOAT_EQ(*value, afterFree);
    EXPECT_EQ(completions, 1);  // killed without completing
}

}  // namespace
