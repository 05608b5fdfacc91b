// Lifecycle order, activation, destruction and Ref semantics of the object model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::vector<std::string>* g_events = nullptr;

// Records every callback it receives as "name:Callback".
class Recorder : public Behaviour {
  public:
    std::string label;
    std::function<void(Recorder&)> onUpdate;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("Quit"); }

  private:
    void Note(const char* what) {
        if (g_events)
            g_events->push_back((label.empty() ? gameObject()->name() : label) + ":" + what);
    }
};

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    World world;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(WorldTest, ActiveObjectAwakensAtOnceAndStartsBeforeFirstUpdate) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Events{"A:Awake", "A:OnEnable"}));
    world.Step();
    EXPECT_EQ(Take(), (Events{"A:Start", "A:Update", "A:LateUpdate"}));
    world.Step();
    EXPECT_EQ(Take(), (Events{"A:Update", "A:LateUpdate"}));
}

TEST_F(WorldTest, InactiveObjectDefersAwakeUntilFirstActivation) {
    GameObject* a = GameObject::Create("A");
    a->SetActive(false);
    a->AddComponent<Recorder>();
    world.Step();
    EXPECT_TRUE(Take().empty());
    a->SetActive(true);
    EXPECT_EQ(Take(), (Events{"A:Awake", "A:OnEnable"}));
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(Take(), (Events{"A:OnDisable", "A:OnEnable"}));  // Awake only once
}

TEST_F(WorldTest, DisabledComponentAwakensButDoesNotStartOrUpdate) {
    GameObject* a = GameObject::Create("A");
    auto* r = a->AddComponent<Recorder>();
    Take();
    r->SetEnabled(false);
    EXPECT_EQ(Take(), (Events{"A:OnDisable"}));
    world.Step();
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    world.Step();
    EXPECT_EQ(Take(), (Events{"A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
}

TEST_F(WorldTest, ChildActivityFollowsParent) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Recorder>();
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(Take(), (Events{"C:OnDisable"}));
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_TRUE(Take().empty());  // still inactive itself
    child->SetActive(true);
    EXPECT_EQ(Take(), (Events{"C:OnEnable"}));
}

TEST_F(WorldTest, DestroyDetachesAtOnceAndCompletesAtEndOfFrame) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Recorder>();
    Ref<GameObject> ref = child;
    world.Step();
    Take();
    Destroy(child);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_TRUE(ref);  // still alive until the frame ends
    world.Step();
    EXPECT_EQ(Take(), (Events{"C:OnDisable", "C:OnDestroy"}));  // no Update while dying
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_THROW(ref->name(), MissingReferenceError);
}

TEST_F(WorldTest, DestroyDuringUpdateSkipsLaterUpdatesOfThatObject) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* ra = a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    world.Step();
    Take();
    ra->onUpdate = [b](Recorder&) { Destroy(b); };
    world.Step();
    EXPECT_EQ(Take(), (Events{"A:Update", "A:LateUpdate", "B:OnDisable", "B:OnDestroy"}));
}

TEST_F(WorldTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject* a = GameObject::Create("A");
    auto* ra = a->AddComponent<Recorder>();
    world.Step();
    Take();
    ra->onUpdate = [](Recorder& self) {
        self.onUpdate = nullptr;
        GameObject::Create("N")->AddComponent<Recorder>();
    };
    world.Step();
    EXPECT_EQ(Take(), (Events{"A:Update", "N:Awake", "N:OnEnable", "A:LateUpdate"}));
    world.Step();
    EXPECT_EQ(Take(), (Events{"N:Start", "A:Update", "N:Update", "A:LateUpdate", "N:LateUpdate"}));
}

TEST_F(WorldTest, DestroyComponentOnly) {
    GameObject* a = GameObject::Create("A");
    auto* r = a->AddComponent<Recorder>();
    Ref<Recorder> ref = r;
    Take();
    Destroy(r);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);  // already invisible to lookups
    world.Step();
    EXPECT_EQ(Take(), (Events{"A:OnDisable", "A:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(a->components().size(), 1u);  // the transform stays
}

TEST_F(WorldTest, TeardownDestroysEverythingAndQuitReachesBehaviours) {
    auto w = std::make_unique<World>();
    GameObject::Create("A")->AddComponent<Recorder>();
    w->Step();
    Take();
    w->SendApplicationQuit();
    EXPECT_EQ(Take(), (Events{"A:Quit"}));
    w.reset();
    EXPECT_EQ(Take(), (Events{"A:OnDisable", "A:OnDestroy"}));
}

TEST_F(WorldTest, TimeScaleScalesGameTimeOnly) {
    world.Run(60);
    EXPECT_NEAR(world.time(), 1.0, 1e-9);
    world.SetTimeScale(0);
    world.Run(60);
    EXPECT_NEAR(world.time(), 1.0, 1e-9);
    EXPECT_NEAR(world.unscaledTime(), 2.0, 1e-9);
    EXPECT_EQ(world.frameCount(), 120);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-6);
}

}  // namespace
