// Scene singleton bases: find-or-create, duplicates, destruction and the persistent variant.
#include "game/foundation/Singleton.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using engine::GameObject;

// Global-namespace probes, like the game's own singletons (their object names carry no prefix).
class SingletonTestProbe : public LazySingleton<SingletonTestProbe> {};
class SingletonTestPersistentProbe : public PersistentLazySingleton<SingletonTestPersistentProbe> {
};

namespace {

constexpr const char* kDestroyedWarning =
    "[Singleton] Singleton was already destroyed by quiting game. Returning null";

int CountRoots(const engine::World& world, const std::string& name) {
    int n = 0;
    for (const auto& r : world.roots())
        if (r->name() == name) ++n;
    return n;
}

class SingletonTest : public ::testing::Test {
  protected:
    engine::World world;
    engine::LogCapture logs;
};

TEST_F(SingletonTest, InstanceCreatesExactlyOneObjectNamedAfterTheType) {
    SingletonTestProbe* first = SingletonTestProbe::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "SingletonTestProbe");
    EXPECT_EQ(SingletonTestProbe::Instance(), first);
    world.Step();
    EXPECT_EQ(SingletonTestProbe::Instance(), first);
    EXPECT_EQ(CountRoots(world, "SingletonTestProbe"), 1);
}

TEST_F(SingletonTest, InstanceFindsTheComponentAlreadyInTheScene) {
    auto* placed = GameObject::Create("Managers")->AddComponent<SingletonTestProbe>();
    EXPECT_EQ(SingletonTestProbe::Instance(), placed);
    EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(SingletonTest, LaterComponentDestroysItselfButNotItsObject) {
    SingletonTestProbe* first = SingletonTestProbe::Instance();
    GameObject* other = GameObject::Create("Other");
    engine::Ref<SingletonTestProbe> second = other->AddComponent<SingletonTestProbe>();
    EXPECT_EQ(SingletonTestProbe::Instance(), first);
    world.Step();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(other->GetComponent<SingletonTestProbe>(), nullptr);
    EXPECT_EQ(world.FindObject("Other"), other);
    EXPECT_EQ(SingletonTestProbe::Instance(), first);
}

TEST_F(SingletonTest, DestroyedInstanceIsReplacedOnTheNextCall) {
    engine::Ref<SingletonTestProbe> first = SingletonTestProbe::Instance();
    engine::Destroy(first->gameObject());
    // Queued for destruction already counts as gone: a replacement is made at once.
    SingletonTestProbe* second = SingletonTestProbe::Instance();
    EXPECT_NE(second, first.get());
    world.Step();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(SingletonTestProbe::Instance(), second);
    EXPECT_EQ(CountRoots(world, "SingletonTestProbe"), 1);
}

TEST_F(SingletonTest, PersistentInstanceIsNullWithAWarningAfterDestruction) {
    SingletonTestPersistentProbe* first = SingletonTestPersistentProbe::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SingletonTestPersistentProbe::Instance(), first);
    EXPECT_FALSE(logs.Contains(kDestroyedWarning));

    engine::Destroy(first->gameObject());
    world.Step();
    EXPECT_EQ(SingletonTestPersistentProbe::Instance(), nullptr);
    EXPECT_EQ(SingletonTestPersistentProbe::Instance(), nullptr);
    EXPECT_EQ(logs.Count(kDestroyedWarning), 2);

    // Every later component destroys itself.
    GameObject* late = GameObject::Create("Late");
    late->AddComponent<SingletonTestPersistentProbe>();
    world.Step();
    EXPECT_EQ(late->GetComponent<SingletonTestPersistentProbe>(), nullptr);
    EXPECT_EQ(SingletonTestPersistentProbe::Instance(), nullptr);
}

TEST_F(SingletonTest, PersistentSecondComponentDestroysItself) {
    SingletonTestPersistentProbe* first = SingletonTestPersistentProbe::Instance();
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<SingletonTestPersistentProbe>();
    world.Step();
    EXPECT_EQ(other->GetComponent<SingletonTestPersistentProbe>(), nullptr);
    EXPECT_EQ(SingletonTestPersistentProbe::Instance(), first);
    EXPECT_FALSE(SingletonTestPersistentProbe::isSingletonDestroyed());
}

TEST(SingletonTeardownTest, TearingDownTheWorldClearsTheSlots) {
    {
        engine::World world;
        SingletonTestPersistentProbe::Instance();
        SingletonTestProbe::Instance();
    }  // the world's teardown destroys the persistent instance, which sets its flag
    engine::World world;
    engine::LogCapture logs;
    SingletonTestPersistentProbe* fresh = SingletonTestPersistentProbe::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject()->world(), &world);
    EXPECT_EQ(SingletonTestProbe::Instance()->gameObject()->world(), &world);
    EXPECT_FALSE(logs.Contains(kDestroyedWarning));
}

}  // namespace
