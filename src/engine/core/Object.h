// The object model: Object, weak Ref handles, GameObject, Component and Behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Object;
class GameObject;
class Component;
class Transform;
class World;
class SequenceHandle;
struct Sequence;

// Thrown when a dead or empty Ref is dereferenced.
class MissingReferenceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace detail {
// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct Lifeline {
    Object* object = nullptr;
};
}  // namespace detail

// Base of everything that lives in a world: a name, an id and a lifeline for weak handles.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint64_t instanceId() const { return id_; }
    // True once Destroy has been asked for (the object is gone at the end of the frame).
    bool destroying() const { return destroying_; }

    const std::shared_ptr<detail::Lifeline>& lifeline() const { return lifeline_; }

  protected:
    friend class World;
    std::string name_;
    bool destroying_ = false;

  private:
    std::uint64_t id_;
    std::shared_ptr<detail::Lifeline> lifeline_;
};

// A weak handle to an Object that reads null once the object has been destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, as for pointers
    Ref(T* p) : ptr_(p) {   // NOLINT: raw pointers convert implicitly
        if (p) life_ = static_cast<const Object*>(p)->lifeline();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.get()) {}  // NOLINT

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) throw MissingReferenceError("reference to a destroyed or missing object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

  private:
    std::shared_ptr<detail::Lifeline> life_;
    T* ptr_ = nullptr;
};

// Base of every component attached to a GameObject. Lifecycle callbacks are virtual and empty.
class Component : public Object {
  public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Active in the hierarchy and enabled: the component receives frame callbacks.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Pointer callbacks for a press over this object's collider.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    // App callbacks.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Timed sequences hosted by this component (see platform/sequence/Sequence.h).
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(const SequenceHandle& handle);
    void StopAllSequences();

    // Whether the frame loop calls Start/Update/LateUpdate and app callbacks on this type.
    virtual bool receivesFrameCallbacks() const { return false; }

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool startQueued_ = false;
    int updateSlot_ = -1;  // index in the world's update list, -1 when not listed
    int runningSequences_ = 0;
    friend class SequenceRunner;
};

// A component with frame callbacks (the game's scripts derive from it).
class Behaviour : public Component {
  public:
    bool receivesFrameCallbacks() const override { return true; }
};

// A node of the scene: a transform, components, children, an active flag, tag and layer.
class GameObject final : public Object {
  public:
    // Creates an active object at the root of the current world, or under `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Creates an object that belongs to no scene: it stays inactive and never receives callbacks
    // until Adopt puts it into the world (templates and clones are built this way).
    static std::unique_ptr<GameObject> CreateDetached(std::string name = "GameObject");
    // Moves a detached tree into the world under `parent` (null = root) and activates it.
    static GameObject* Adopt(std::unique_ptr<GameObject> detached, Transform* parent = nullptr);
    // Finds an active object by name in the current world (shallowest first).
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds an already constructed component (the loader and cloning use this).
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parentObject() const { return parent_; }
    World* world() const { return world_; }
    // "/"-joined names from the root down to this object.
    std::string path() const;

  private:
    friend class Transform;
    friend class World;
    friend class Component;
    explicit GameObject(World* world, std::string name);

    // Moves this object from its current owner to `parent` (null = world root) at `index`.
    void Reparent(GameObject* parent, int index = -1);
    void RefreshActive(bool parentActive);
    void Activate();
    void Deactivate();

    World* world_;
    Transform* transform_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
};

// Destroys an object or component at the end of the frame. A GameObject leaves its parent at once.
void Destroy(Object* object);
template <class T>
void Destroy(const Ref<T>& ref) {
    Destroy(static_cast<Object*>(ref.get()));
}
// Destroys at once, running OnDisable/OnDestroy now (for tools and teardown).
void DestroyImmediate(Object* object);
// Clones `original` with its subtree under `parent` (null = world root) and activates it at once.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original,
                                                        Transform* parent = nullptr) {
    GameObject* clone = Instantiate(original->gameObject(), parent);
    if (!clone) return nullptr;
    // The counterpart is the clone's k-th component of the same dynamic type, so components
    // that the cloner skips cannot shift the answer onto another type.
    const std::type_info& type = typeid(*original);
    int k = 0;
    for (const auto& c : original->gameObject()->components()) {
        const Component& each = *c;
        if (&each == original) break;
        if (typeid(each) == type) ++k;
    }
    for (const auto& c : clone->components()) {
        const Component& each = *c;
        if (typeid(each) == type && k-- == 0) return static_cast<T*>(c.get());
    }
    return nullptr;
}

// --- template definitions -------------------------------------------------------------------

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_)
        if (!child->destroying())
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>())
        out.push_back(t);
    for (auto& child : children_) {
        if (child->destroying()) continue;
        for (T* t : child->GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    }
    return out;
}

inline Transform* Component::transform() const {
    return gameObject_->transform();
}
inline const std::string& Component::tag() const {
    return gameObject_->tag();
}
inline bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine

// Every user of the object model also works with transforms.
#include "engine/core/Transform.h"  // IWYU pragma: export
