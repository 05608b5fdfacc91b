// Object pool: finding the pool, recycling foreign and pooled objects, startup pools.
#include "game/foundation/ObjectPool.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"

using engine::GameObject;
using engine::Ref;

namespace {

class ObjectPoolTest : public ::testing::Test {
  protected:
    // A pool whose fields are set before it wakes up, as the scene loader does.
    ObjectPool* MakePool(StartupPoolMode mode, std::vector<StartupPool> pools) {
        GameObject* go = GameObject::Create("Pool");
        go->SetActive(false);
        auto* pool = go->AddComponent<ObjectPool>();
        pool->startupPoolMode = mode;
        pool->startupPools = std::move(pools);
        go->SetActive(true);
        return pool;
    }
    int InactiveChildren(const ObjectPool* pool, const std::string& name) const {
        int n = 0;
        for (const auto& c : pool->gameObject()->children())
            if (c->name() == name && !c->activeSelf()) ++n;
        return n;
    }

    engine::World world;
    engine::LogCapture logs;
    GameObject* spark = GameObject::Create("Spark");
    GameObject* smoke = GameObject::Create("Smoke");
};

TEST_F(ObjectPoolTest, InstanceCreatesAPoolObjectAtTheOriginOnce) {
    ObjectPool* pool = ObjectPool::instance();
    ASSERT_NE(pool, nullptr);
    GameObject* go = pool->gameObject();
    EXPECT_EQ(go->name(), "ObjectPool");
    EXPECT_EQ(go->transform()->parent(), nullptr);
    EXPECT_EQ(go->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(go->transform()->localEulerAngles(), engine::Vector3::zero());
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(ObjectPool::instance(), pool);
    EXPECT_EQ(world.roots().size(), 3u);
}

TEST_F(ObjectPoolTest, InstanceFindsAPoolInTheSceneAndReplacesADestroyedOne) {
    GameObject* holder = GameObject::Create("Managers", spark->transform());
    auto* placed = holder->AddComponent<ObjectPool>();
    EXPECT_EQ(ObjectPool::instance(), placed);
    // A freed object's address may be handed out again, so compare handles and names, which
    // survive the free.
    Ref<GameObject> placedHolder = holder;

    engine::Destroy(holder);
    world.Step();
    EXPECT_EQ(placedHolder, nullptr);
    ObjectPool* fresh = ObjectPool::instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->gameObject()->name(), "Managers");
    EXPECT_EQ(fresh->gameObject()->name(), "ObjectPool");
}

TEST_F(ObjectPoolTest, RecyclingAForeignObjectDestroysItAndItLeavesItsParentAtOnce) {
    GameObject* effect = GameObject::Create("Effect", spark->transform());
    Ref<GameObject> ref = effect;
    ::Recycle(effect);
    EXPECT_EQ(spark->transform()->childCount(), 0);
    EXPECT_TRUE(effect->destroying());
    ::Recycle(effect);  // twice in the same frame is harmless
    ObjectPool::instance()->Recycle(effect);
    EXPECT_EQ(ObjectPool::instance()->gameObject()->transform()->childCount(), 0);
    world.Step();
    EXPECT_EQ(ref, nullptr);
    EXPECT_FALSE(logs.Contains(engine::LogLevel::Error, ""));
}

TEST_F(ObjectPoolTest, RecyclingAComponentRecyclesItsObject) {
    GameObject* effect = GameObject::Create("Effect");
    Ref<GameObject> ref = effect;
    ::Recycle(effect->transform());
    world.Step();
    EXPECT_EQ(ref, nullptr);
}

TEST_F(ObjectPoolTest, SpawnedCopiesGoBackToTheirIdleList) {
    ObjectPool* pool = ObjectPool::instance();
    pool->CreatePool(spark, 2);
    EXPECT_EQ(pool->CountPooled(spark), 2);
    GameObject* copy = pool->Spawn(spark, smoke->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform()->parent(), smoke->transform());
    EXPECT_TRUE(pool->IsSpawned(copy));
    EXPECT_EQ(pool->CountPooled(spark), 1);

    Ref<GameObject> ref = copy;
    ::Recycle(copy);
    world.Step();
    ASSERT_NE(ref, nullptr);  // pooled, not destroyed
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform()->parent(), pool->transform());
    EXPECT_FALSE(pool->IsSpawned(copy));
    EXPECT_EQ(pool->CountPooled(spark), 2);
    EXPECT_EQ(pool->Spawn(spark), copy);  // the idle copy is reused
}

TEST_F(ObjectPoolTest, RecycleWithAnUnknownTemplateOnlyParksTheObject) {
    ObjectPool* pool = ObjectPool::instance();
    GameObject* stray = GameObject::Create("Stray");
    pool->Recycle(stray, smoke);
    world.Step();
    EXPECT_FALSE(stray->activeSelf());
    EXPECT_EQ(stray->transform()->parent(), pool->transform());
    EXPECT_EQ(pool->CountPooled(smoke), 0);
}

TEST_F(ObjectPoolTest, StartupPoolsAreFilledOnceAtTheConfiguredMoment) {
    const std::vector<StartupPool> pools{{3, spark}, {1, smoke}};

    ObjectPool* onAwake = MakePool(StartupPoolMode::Awake, pools);
    EXPECT_TRUE(onAwake->startupPoolsCreated);
    EXPECT_EQ(InactiveChildren(onAwake, "Spark"), 3);
    EXPECT_EQ(InactiveChildren(onAwake, "Smoke"), 1);
    onAwake->CreateStartupPools();
    EXPECT_EQ(onAwake->CountPooled(spark), 3);

    ObjectPool* onStart = MakePool(StartupPoolMode::Start, pools);
    EXPECT_EQ(onStart->CountPooled(spark), 0);
    world.Step();
    EXPECT_EQ(onStart->CountPooled(spark), 3);
    EXPECT_EQ(InactiveChildren(onStart, "Smoke"), 1);

    ObjectPool* manual = MakePool(StartupPoolMode::CallManually, pools);
    world.Run(2);
    EXPECT_FALSE(manual->startupPoolsCreated);
    EXPECT_EQ(manual->gameObject()->transform()->childCount(), 0);
    manual->CreateStartupPools();
    EXPECT_EQ(manual->CountPooled(smoke), 1);
}

TEST_F(ObjectPoolTest, StartupPoolWithoutTemplateIsSkippedWithAWarning) {
    ObjectPool* pool = MakePool(StartupPoolMode::Awake, {{2, nullptr}, {2, spark}});
    EXPECT_EQ(pool->CountPooled(spark), 2);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "startup pool without a template"));
}

TEST_F(ObjectPoolTest, SceneDataFillsTheStartupPoolsOnCreation) {
    constexpr const char* kScene = R"({"objects": [
        {"name": "Pool", "components": [{"type": "ObjectPool", "startupPoolMode": "Awake",
            "startupPools": [{"size": 2, "prefab": "Pool/Confetti"}]}],
         "children": [{"name": "Confetti", "active": false,
                       "components": [{"type": "SelfRecycle", "timeExist": 1.5}]}]}]})";
    engine::LoadedScene scene = engine::LoadSceneFromString(kScene, "PoolScene.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    auto* pool = scene.roots.at(0)->GetComponent<ObjectPool>();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->startupPools.size(), 1u);
    GameObject* confetti = pool->startupPools[0].prefab.get();
    ASSERT_NE(confetti, nullptr);
    EXPECT_EQ(pool->CountPooled(confetti), 2);
    EXPECT_EQ(InactiveChildren(pool, "Confetti"), 3);  // the template and its two copies
}

}  // namespace
