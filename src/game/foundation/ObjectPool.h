// The scene's object pool: idle copies of templates, and recycling of short-lived objects.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

// When the pool fills its startup pools (the numbers are stored in scenes).
enum class StartupPoolMode : std::int32_t {
    Awake = 0,         // on creation
    Start = 1,         // on the pool's first frame
    CallManually = 2,  // only when CreateStartupPools is called
};
PW_ENUM_NAMES(StartupPoolMode, {"Awake", 0}, {"Start", 1}, {"CallManually", 2});

// A pool to fill in advance: `size` idle copies of `prefab`.
struct StartupPool {
    std::int32_t size = 0;
    engine::Ref<engine::GameObject> prefab;

    static void Fields(engine::FieldList<StartupPool>& f) {
        f.Add("size", &StartupPool::size).Add("prefab", &StartupPool::prefab);
    }
};

// One per scene. Objects it hands out go back to their template's idle list when recycled;
// any other object given to Recycle is detached and destroyed.
class ObjectPool : public engine::Behaviour {
  public:
    // The pool in use: the stored one while it lives, else any pool in the scene, else a new
    // "ObjectPool" object at the origin. Needs a world.
    static ObjectPool* instance();

    // Returns a copy handed out by this pool to its template's idle list; destroys anything
    // else (it leaves its parent at once, the object is freed at the end of the frame).
    void Recycle(engine::GameObject* obj);
    // Returns `obj`, a copy of `prefab`, to the idle list of `prefab`.
    void Recycle(engine::GameObject* obj, engine::GameObject* prefab);

    // Fills the startup pools (once per pool).
    void CreateStartupPools();
    // Makes sure `prefab` has a pool holding at least `initialSize` idle copies.
    void CreatePool(engine::GameObject* prefab, int initialSize);
    // Hands out an idle copy of `prefab` (a new one when none is idle) under `parent`
    // (null = scene root), active. A template without a pool is simply instantiated, untracked.
    engine::GameObject* Spawn(engine::GameObject* prefab, engine::Transform* parent = nullptr);

    // Idle copies of `prefab` that still exist.
    int CountPooled(const engine::GameObject* prefab) const;
    // True while `obj` is a copy handed out by this pool.
    bool IsSpawned(const engine::GameObject* obj) const;

    void Awake() override;
    void Start() override;

    static void Fields(engine::FieldList<ObjectPool>& f) {
        f.Add("startupPoolMode", &ObjectPool::startupPoolMode)
            .Add("startupPools", &ObjectPool::startupPools)
            .Add("startupPoolsCreated", &ObjectPool::startupPoolsCreated);
    }

    // Set in the scene.
    StartupPoolMode startupPoolMode = StartupPoolMode::Awake;
    std::vector<StartupPool> startupPools;
    bool startupPoolsCreated = false;

    // Idle copies per template, keyed by the template's instance id (ids are never reused,
    // so a freed template cannot be mistaken for a new one at the same address).
    struct PooledList {
        engine::Ref<engine::GameObject> prefab;
        std::vector<engine::Ref<engine::GameObject>> idle;
    };
    std::unordered_map<std::uint64_t, PooledList> pooledObjects;
    // Copies in use, keyed by the copy's instance id, with their template.
    struct SpawnedEntry {
        engine::Ref<engine::GameObject> copy;
        engine::Ref<engine::GameObject> prefab;
    };
    std::unordered_map<std::uint64_t, SpawnedEntry> spawnedObjects;

  private:
    static engine::Ref<ObjectPool> _instance;
    static void ResetStatics();
};

// Shortcuts callable on any scene object or component: recycle through the pool in use.
void Recycle(engine::GameObject* obj);
void Recycle(engine::Component* component);
