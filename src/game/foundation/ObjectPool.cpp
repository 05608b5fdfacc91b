// The object pool: startup pools, spawning idle copies and recycling objects.
#include "game/foundation/ObjectPool.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

PW_REGISTER_COMPONENT(ObjectPool);

engine::Ref<ObjectPool> ObjectPool::_instance;

void ObjectPool::ResetStatics() {
    _instance.reset();
}

ObjectPool* ObjectPool::instance() {
    static const bool resetRegistered = (engine::RegisterStaticReset(&ResetStatics), true);
    (void)resetRegistered;
    if (ObjectPool* stored = _instance.get(); stored && !stored->destroying()) return stored;
    _instance.reset();
    if (engine::World* world = engine::World::current()) {
        for (const auto& root : world->roots()) {
            if (root->destroying()) continue;
            if (ObjectPool* found = root->GetComponentInChildren<ObjectPool>()) {
                _instance = found;
                return found;
            }
        }
    }
    engine::GameObject* go = engine::GameObject::Create("ObjectPool");
    go->transform()->SetLocalPosition(engine::Vector3::zero());
    go->transform()->SetLocalEulerAngles(engine::Vector3::zero());
    go->transform()->SetLocalScale(engine::Vector3::one());
    ObjectPool* pool = go->AddComponent<ObjectPool>();
    _instance = pool;
    return pool;
}

void ObjectPool::Awake() {
    if (startupPoolMode == StartupPoolMode::Awake) CreateStartupPools();
}

void ObjectPool::Start() {
    if (startupPoolMode == StartupPoolMode::Start) CreateStartupPools();
}

void ObjectPool::CreateStartupPools() {
    if (startupPoolsCreated) return;
    startupPoolsCreated = true;
    for (const StartupPool& entry : startupPools) {
        engine::GameObject* prefab = entry.prefab.get();
        if (!prefab) {
            engine::Log::Warning("[ObjectPool] startup pool without a template skipped on '" +
                                 gameObject()->name() + "'");
            continue;
        }
        CreatePool(prefab, entry.size);
    }
}

void ObjectPool::CreatePool(engine::GameObject* prefab, int initialSize) {
    if (!prefab) return;
    PooledList& pool = pooledObjects[prefab->instanceId()];
    pool.prefab = prefab;
    // Copies destroyed by someone else no longer count.
    std::erase_if(pool.idle, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    while (static_cast<int>(pool.idle.size()) < initialSize) {
        engine::GameObject* copy = engine::Instantiate(prefab, transform());
        if (!copy) break;
        copy->SetActive(false);
        pool.idle.emplace_back(copy);
    }
}

engine::GameObject* ObjectPool::Spawn(engine::GameObject* prefab, engine::Transform* parent) {
    if (!prefab) return nullptr;
    auto it = pooledObjects.find(prefab->instanceId());
    if (it == pooledObjects.end()) return engine::Instantiate(prefab, parent);
    engine::GameObject* copy = nullptr;
    auto& idle = it->second.idle;
    while (!copy && !idle.empty()) {
        engine::GameObject* candidate = idle.back().get();
        idle.pop_back();
        if (candidate && !candidate->destroying()) copy = candidate;
    }
    if (copy) {
        copy->transform()->SetParent(parent);
        copy->SetActive(true);
    } else {
        copy = engine::Instantiate(prefab, parent);
        if (!copy) return nullptr;
    }
    spawnedObjects[copy->instanceId()] = SpawnedEntry{copy, prefab};
    return copy;
}

void ObjectPool::Recycle(engine::GameObject* obj) {
    if (!obj) return;
    auto it = spawnedObjects.find(obj->instanceId());
    if (it != spawnedObjects.end() && it->second.copy.get() == obj) {
        if (engine::GameObject* prefab = it->second.prefab.get()) {
            Recycle(obj, prefab);
            return;
        }
        // Its template is gone: nothing to return it to.
        spawnedObjects.erase(it);
    }
    // Already on its way out (recycled twice in a frame): moving it again would pull it back
    // out of the destroy queue.
    if (obj->destroying()) return;
    engine::Transform* poolTransform = transform();
    if (obj != gameObject() && !poolTransform->IsChildOf(obj->transform()))
        obj->transform()->SetParent(poolTransform);
    engine::Destroy(obj);
}

void ObjectPool::Recycle(engine::GameObject* obj, engine::GameObject* prefab) {
    if (!obj) return;
    if (prefab) {
        auto pool = pooledObjects.find(prefab->instanceId());
        if (pool != pooledObjects.end()) pool->second.idle.emplace_back(obj);
    }
    spawnedObjects.erase(obj->instanceId());
    if (obj->destroying()) return;
    engine::Transform* poolTransform = transform();
    if (obj != gameObject() && !poolTransform->IsChildOf(obj->transform()))
        obj->transform()->SetParent(poolTransform);
    obj->SetActive(false);
}

int ObjectPool::CountPooled(const engine::GameObject* prefab) const {
    if (!prefab) return 0;
    auto it = pooledObjects.find(prefab->instanceId());
    if (it == pooledObjects.end()) return 0;
    int n = 0;
    for (const auto& r : it->second.idle)
        if (r && !r->destroying()) ++n;
    return n;
}

bool ObjectPool::IsSpawned(const engine::GameObject* obj) const {
    if (!obj) return false;
    auto it = spawnedObjects.find(obj->instanceId());
    return it != spawnedObjects.end() && it->second.copy.get() == obj;
}

void Recycle(engine::GameObject* obj) {
    if (!obj) return;
    ObjectPool::instance()->Recycle(obj);
}

void Recycle(engine::Component* component) {
    if (!component) return;
    Recycle(component->gameObject());
}
