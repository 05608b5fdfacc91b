// Object model: activation, components and destruction requests.
#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sequence/Sequence.h"

namespace engine {
namespace {
std::atomic<std::uint64_t> g_nextId{1};

World& RequireWorld() {
    World* w = World::current();
    if (!w) throw std::logic_error("no world exists: create an engine::World first");
    return *w;
}
}  // namespace

// --- Object ---------------------------------------------------------------------------------

Object::Object() : id_(g_nextId++), lifeline_(std::make_shared<detail::Lifeline>()) {
    lifeline_->object = this;
}

Object::~Object() {
    lifeline_->object = nullptr;
}

// --- Component ------------------------------------------------------------------------------

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroying_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_ || !awoken_) return;
    World* w = gameObject_->world();
    if (enabled) {
        enabledCalled_ = true;
        if (receivesFrameCallbacks()) {
            w->ListForUpdates(this);
            if (!started_) w->QueueStart(this);
        }
        OnEnable();
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        w->UnlistForUpdates(this);
        OnDisable();
    }
}

// --- GameObject -----------------------------------------------------------------------------

GameObject::GameObject(World* world, std::string name) : world_(world) {
    name_ = std::move(name);
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = this;
    t->SetName(name_);
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components, so that nothing outlives what it points at.
    children_.clear();
    while (!components_.empty())
        components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Adopt(CreateDetached(std::move(name)), parent);
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    World& w = RequireWorld();
    return std::unique_ptr<GameObject>(new GameObject(&w, std::move(name)));
}

GameObject* GameObject::Adopt(std::unique_ptr<GameObject> detached, Transform* parent) {
    if (!detached) return nullptr;
    GameObject* go = detached.get();
    GameObject* parentGo = parent ? parent->gameObject() : nullptr;
    auto& list = parentGo ? parentGo->children_ : go->world_->roots_;
    go->parent_ = parentGo;
    list.push_back(std::move(detached));
    Transform::NoteTreeChange();
    go->transform_->MarkDirty();
    go->RefreshActive(parentGo ? parentGo->activeInHierarchy_ : true);
    return go;
}

GameObject* GameObject::Find(std::string_view name) {
    World* w = World::current();
    return w ? w->FindObject(name) : nullptr;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    if (c->name().empty()) c->SetName(name_);
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
        if (activeInHierarchy_ && c->enabled_ && !c->destroying_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            if (c->receivesFrameCallbacks()) {
                world_->ListForUpdates(c);
                world_->QueueStart(c);
            }
            c->OnEnable();
        }
    }
    return c;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (destroying_ && active) return;  // a destroyed object never wakes up again
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : !destroying_);
}

void GameObject::RefreshActive(bool parentActive) {
    bool should = activeSelf_ && parentActive;
    if (should == activeInHierarchy_) return;
    activeInHierarchy_ = should;
    if (should)
        Activate();
    else
        Deactivate();
}

void GameObject::Activate() {
    // Components may add components or children, or deactivate us, from their callbacks:
    // iterate by index and stop as soon as we are no longer active.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (!activeInHierarchy_) return;
        }
        if (c->enabled_ && !c->enabledCalled_ && !c->destroying_) {
            c->enabledCalled_ = true;
            if (c->receivesFrameCallbacks()) {
                world_->ListForUpdates(c);
                if (!c->started_) world_->QueueStart(c);
            }
            c->OnEnable();
            if (!activeInHierarchy_) return;
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* child = children_[i].get();
        if (!child->destroying_) child->RefreshActive(true);
        if (!activeInHierarchy_) return;
    }
}

void GameObject::Deactivate() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->runningSequences_ > 0) world_->sequences().StopAllFor(c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            world_->UnlistForUpdates(c);
            c->OnDisable();
            if (activeInHierarchy_) return;  // reactivated from OnDisable
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->RefreshActive(false);
        if (activeInHierarchy_) return;
    }
}

void GameObject::Reparent(GameObject* parent, int index) {
    auto& from = parent_ ? parent_->children_ : (destroying_ ? world_->graveyard_ : world_->roots_);
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    auto& to = parent ? parent->children_ : world_->roots_;
    if (index < 0 || index > static_cast<int>(to.size())) index = static_cast<int>(to.size());
    parent_ = parent;
    to.insert(to.begin() + index, std::move(self));
    Transform::NoteTreeChange();
    transform_->MarkDirty();
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

// --- Free functions -------------------------------------------------------------------------

void Destroy(Object* object) {
    if (!object || object->destroying()) return;
    World& w = RequireWorld();
    w.QueueDestroy(object);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    RequireWorld().DestroyNow(object);
}

}  // namespace engine
