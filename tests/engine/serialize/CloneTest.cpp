// Instantiate: tree cloning through registered fields, reference remapping and lifecycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

namespace clonetest {

std::vector<std::string>* g_events = nullptr;

struct Waypoint {
    engine::Ref<engine::Transform> at;
    float wait = 0;
    static void Fields(engine::FieldList<Waypoint>& f) {
        f.Add("at", &Waypoint::at).Add("wait", &Waypoint::wait);
    }
};

class Walker : public engine::Behaviour {
  public:
    float speed = 1;
    std::string label;
    engine::Ref<engine::GameObject> self;
    engine::Ref<engine::Transform> child;
    engine::Ref<Walker> buddy;
    engine::Ref<engine::GameObject> outside;
    std::vector<Waypoint> route;
    int notSerialized = 0;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }

    static void Fields(engine::FieldList<Walker>& f) {
        f.Add("speed", &Walker::speed)
            .Add("label", &Walker::label)
            .Add("self", &Walker::self)
            .Add("child", &Walker::child)
            .Add("buddy", &Walker::buddy)
            .Add("outside", &Walker::outside)
            .Add("route", &Walker::route);
    }

  private:
    void Note(const char* what) {
        if (g_events) g_events->push_back(gameObject()->name() + ":" + what);
    }
};

// Not registered: Instantiate cannot copy it.
class Unlisted : public engine::Component {};

}  // namespace clonetest

PW_REGISTER_COMPONENT(clonetest::Walker);

using namespace engine;
using clonetest::Walker;

namespace {

class CloneTest : public ::testing::Test {
  protected:
    void SetUp() override { clonetest::g_events = &events; }
    void TearDown() override { clonetest::g_events = nullptr; }

    // Root (Walker) with children Arm (Walker, disabled) and Hidden (inactive, Walker).
    GameObject* MakeOriginal() {
        GameObject* root = GameObject::Create("Root");
        root->SetTag("Enemy");
        root->SetLayer(4);
        root->transform()->SetLocalPosition({1, 2, 0});
        root->transform()->SetLocalScale({2, 2, 2});
        GameObject* arm = GameObject::Create("Arm", root->transform());
        arm->transform()->SetLocalEulerAngles({0, 0, 45});
        GameObject* hidden = GameObject::Create("Hidden", root->transform());
        hidden->SetActive(false);
        hidden->AddComponent<Walker>();

        auto* w = root->AddComponent<Walker>();
        auto* armWalker = arm->AddComponent<Walker>();
        armWalker->SetEnabled(false);
        w->speed = 3.5f;
        w->label = "boss";
        w->self = root;
        w->child = arm->transform();
        w->buddy = armWalker;
        w->outside = outsider;
        w->route = {{arm->transform(), 1.5f}, {outsider->transform(), 2.0f}};
        w->notSerialized = 99;
        armWalker->buddy = w;
        return root;
    }

    World world;
    std::vector<std::string> events;
    GameObject* outsider = GameObject::Create("Outsider");
};

TEST_F(CloneTest, CopiesStateAndRemapsInternalReferencesOnly) {
    GameObject* original = MakeOriginal();
    GameObject* holder = GameObject::Create("Holder");
    GameObject* clone = Instantiate(original, holder->transform());
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, original);
    EXPECT_EQ(clone->parentObject(), holder);
    EXPECT_EQ(clone->name(), "Root");
    EXPECT_EQ(clone->tag(), "Enemy");
    EXPECT_EQ(clone->layer(), 4);
    EXPECT_EQ(clone->transform()->localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(clone->transform()->localScale(), Vector3(2, 2, 2));
    ASSERT_EQ(clone->children().size(), 2u);
    GameObject* arm = clone->children()[0].get();
    GameObject* hidden = clone->children()[1].get();
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 45.0f, 1e-4f);
    EXPECT_FALSE(hidden->activeSelf());

    auto* w = clone->GetComponent<Walker>();
    auto* armWalker = arm->GetComponent<Walker>();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(armWalker, nullptr);
    EXPECT_FLOAT_EQ(w->speed, 3.5f);
    EXPECT_EQ(w->label, "boss");
    EXPECT_EQ(w->notSerialized, 0);  // only declared fields travel
    EXPECT_TRUE(w->enabled());
    EXPECT_FALSE(armWalker->enabled());
    // Inside the tree: the clone's counterparts; outside: the same object.
    EXPECT_EQ(w->self.get(), clone);
    EXPECT_EQ(w->child.get(), arm->transform());
    EXPECT_EQ(w->buddy.get(), armWalker);
    EXPECT_EQ(armWalker->buddy.get(), w);
    EXPECT_EQ(w->outside.get(), outsider);
    ASSERT_EQ(w->route.size(), 2u);
    EXPECT_EQ(w->route[0].at.get(), arm->transform());
    EXPECT_FLOAT_EQ(w->route[0].wait, 1.5f);
    EXPECT_EQ(w->route[1].at.get(), outsider->transform());
    // The original is untouched.
    EXPECT_EQ(original->GetComponent<Walker>()->self.get(), original);
}

TEST_F(CloneTest, AwakeAndOnEnableRunAtOnceStartNextFrame) {
    GameObject* original = MakeOriginal();
    events.clear();
    GameObject* clone = Instantiate(original);
    EXPECT_TRUE(clone->activeInHierarchy());
    // The disabled Arm walker wakes but is not enabled; the inactive child stays asleep.
    EXPECT_EQ(events, (std::vector<std::string>{"Root:Awake", "Root:OnEnable", "Arm:Awake"}));
    events.clear();
    world.Step();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Root:Start"), 2);  // original and clone
}

TEST_F(CloneTest, ComponentOverloadReturnsTheCounterpart) {
    GameObject* original = MakeOriginal();
    auto* w = original->GetComponent<Walker>();
    Walker* copy = Instantiate(w);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, w);
    EXPECT_EQ(copy->self.get(), copy->gameObject());
}

TEST_F(CloneTest, UnregisteredComponentsAreSkippedWithAWarning) {
    GameObject* original = GameObject::Create("Thing");
    original->AddComponent<clonetest::Unlisted>();
    original->AddComponent<Walker>()->speed = 2;
    LogCapture log;
    GameObject* clone = Instantiate(original);
    EXPECT_EQ(clone->GetComponent<clonetest::Unlisted>(), nullptr);
    ASSERT_NE(clone->GetComponent<Walker>(), nullptr);
    EXPECT_FLOAT_EQ(clone->GetComponent<Walker>()->speed, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unlisted"))
        << (log.lines().empty() ? "" : log.lines()[0].text);
}

TEST_F(CloneTest, AnObjectBeingDestroyedCanStillBeCloned) {
    GameObject* original = MakeOriginal();
    Ref<GameObject> originalRef = original;
    Destroy(original);
    GameObject* clone = Instantiate(original);
    Ref<GameObject> cloneRef = clone;
    EXPECT_TRUE(clone->activeInHierarchy());
    EXPECT_EQ(clone->GetComponent<Walker>()->self.get(), clone);
    world.Step();
    EXPECT_EQ(originalRef, nullptr);
    ASSERT_NE(cloneRef, nullptr);
    // References into the destroyed original were remapped, so nothing in the clone dangles.
    EXPECT_EQ(clone->GetComponent<Walker>()->buddy.get(),
              clone->children()[0]->GetComponent<Walker>());
}

TEST_F(CloneTest, NullOriginalIsAnErrorNotACrash) {
    LogCapture log;
    EXPECT_EQ(Instantiate(static_cast<const GameObject*>(nullptr)), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Instantiate"));
}

}  // namespace
