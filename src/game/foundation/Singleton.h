// Scene singleton bases: LazySingleton (find-or-create) and PersistentLazySingleton.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace singleton_detail {
// The readable name of a type ("EventDispatcher"), demangled where the ABI allows.
std::string TypeName(const std::type_info& type);

// A slot holds a live instance until the instance is destroyed; one queued for destruction
// no longer counts, so the next Instance call makes a replacement instead of handing it out.
template <class T>
bool IsLive(const engine::Ref<T>& slot) {
    T* t = slot.get();
    return t && !t->destroying();
}
}  // namespace singleton_detail

// Base of scene components found through T::Instance(): the first component of type T takes
// the slot; later ones destroy themselves (the component only, not its object).
template <class T>
class LazySingleton : public engine::Behaviour {
  public:
    // The live instance, creating an object named after T carrying a new T when there is none.
    static T* Instance() {
        RegisterReset();
        if (!singleton_detail::IsLive(instance)) {
            engine::GameObject* go =
                engine::GameObject::Create(singleton_detail::TypeName(typeid(T)));
            T* created = go->AddComponent<T>();
            // A derived Awake that skipped the base step still yields a usable instance.
            if (!singleton_detail::IsLive(instance)) instance = created;
        }
        return instance.get();
    }

    // Derived components with their own Awake call this first.
    void Awake() override {
        RegisterReset();
        T* self = static_cast<T*>(this);
        if (!singleton_detail::IsLive(instance))
            instance = self;
        else if (instance.get() != self)
            engine::Destroy(this);
    }
    void OnDestroy() override {
        if (instance.get() == static_cast<T*>(this)) instance.reset();
    }

  protected:
    LazySingleton() = default;
    static inline engine::Ref<T> instance;

  private:
    static void ResetStatics() { instance.reset(); }
    static void RegisterReset() {
        static const bool registered = (engine::RegisterStaticReset(&ResetStatics), true);
        (void)registered;
    }
};

// Like LazySingleton, but once the stored instance is destroyed no other instance is made for
// the rest of the run (until the world is torn down): Instance returns null with a warning.
template <class T>
class PersistentLazySingleton : public engine::Behaviour {
  public:
    static T* Instance() {
        RegisterReset();
        // An instance queued for destruction counts as destroyed already.
        T* held = instance.get();
        if (singletonDestroyed || (held && held->destroying())) {
            engine::Log::Warning(
                "[Singleton] Singleton was already destroyed by quiting game. Returning null");
            return nullptr;
        }
        if (!held) {
            engine::GameObject* go =
                engine::GameObject::Create(singleton_detail::TypeName(typeid(T)));
            T* created = go->AddComponent<T>();
            if (!instance.get()) instance = created;
            // The engine has a single scene per world, so surviving a scene change needs no
            // marking: the instance lives until it is destroyed or the world is torn down.
        }
        return instance.get();
    }

    void Awake() override {
        RegisterReset();
        T* self = static_cast<T*>(this);
        if (!instance.get() && !singletonDestroyed)
            instance = self;
        else if (instance.get() != self)
            engine::Destroy(this);
    }
    void OnDestroy() override {
        if (instance.get() == static_cast<T*>(this)) {
            singletonDestroyed = true;
            instance.reset();
        }
    }

    static bool isSingletonDestroyed() { return singletonDestroyed; }

  protected:
    PersistentLazySingleton() = default;
    static inline engine::Ref<T> instance;
    static inline bool singletonDestroyed = false;

  private:
    static void ResetStatics() {
        instance.reset();
        singletonDestroyed = false;
    }
    static void RegisterReset() {
        static const bool registered = (engine::RegisterStaticReset(&ResetStatics), true);
        (void)registered;
    }
};
