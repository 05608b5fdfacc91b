// Object model: activation, components, the transform tree and destruction requests.
#include "platform/core/Object.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sequence/Sequence.h"

namespace engine {
namespace {
// Builds the object tree and turns changes of active state into paired lifecycle callbacks. A new
// object starts detached; Adopt hands its ownership to a parent or to the world's roots, then
// RefreshActive compares the wanted state with activeInHierarchy_ and walks down through Activate
// or Deactivate. The component flags awoken_, started_ and enabledCalled_ record how far each
// component has got, so that nested calls made inside a callback do not repeat one. The World
// holds the update list, the start queue and the destruction queue that this code feeds.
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

// The flag is stored even when no callback may run yet; Activate reads it later, when the object
// wakes up. Calls made inside Awake can take effect at once, because awoken_ is set before Awake
// runs.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_ || !awoken_) return;
    World* w = gameObject_->world();
    if (enabled) {
        // Set before OnEnable, so a SetEnabled(false) made inside OnEnable finds it true and runs
        // the matching OnDisable.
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
    // Popping from the back destroys later components first; the Transform, which the constructor
    // puts at index 0, goes last.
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
    go->transform_->MarkDirty();
    // A root counts as having an active parent. Ownership and parent_ must be in place by now,
    // because the callbacks triggered here may look at the tree.
    go->RefreshActive(parentGo ? parentGo->activeInHierarchy_ : true);
    return go;
}

GameObject* GameObject::Find(std::string_view name) {
    World* w = World::current();
    return w ? w->FindObject(name) : nullptr;
}

// The component must not be null. On an inactive object no callback runs here; Activate makes up
// for it later.
Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    if (c->name().empty()) c->SetName(name_);
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
        // Tested again because Awake may have changed the state: after a SetActive(false) in
        // Awake, OnEnable waits for the next Activate, and if Awake switched the component off and
        // on again, enabledCalled_ is already true and prevents a second OnEnable.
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
    // Stops the walk where the effective state stays the same: when an active parent is switched
    // off, a child whose activeSelf_ is false was already inactive, so its subtree is not visited.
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
        // Kept outside the enabledCalled_ test so that sequences of a disabled component stop too.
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
    // The index counts positions after this object has been taken out: moving A to index 2 among
    // roots A, B, C first leaves B, C and then gives B, C, A. A negative or too large index
    // appends.
    if (index < 0 || index > static_cast<int>(to.size())) index = static_cast<int>(to.size());
    parent_ = parent;
    to.insert(to.begin() + index, std::move(self));
    transform_->MarkDirty();
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

// --- Transform ------------------------------------------------------------------------------

void Transform::MarkDirty() {
    // Invariant: a dirty transform has only dirty descendants, so marking stops early.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (auto& child : gameObject()->children_)
        child->transform_->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalEulerAngles(Vector3 e) {
    localEuler_ = e;
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4x4& Transform::localToWorld() const {
    if (worldDirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation(), localScale_);
        Transform* p = parent();
        world_ = p ? p->localToWorld() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

void Transform::SetPosition(Vector3 p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation();
    for (Transform* p = parent(); p; p = p->parent())
        q = p->localRotation() * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    Transform* par = parent();
    if (!par) {
        SetLocalEulerAngles(q.eulerAngles());
        return;
    }
    SetLocalEulerAngles((par->rotation().inverse() * q).eulerAngles());
}

Vector3 Transform::eulerAngles() const {
    // Pure z rotations (the common 2D case) keep their exact sum rather than a round trip.
    bool planar = localEuler_.x == 0 && localEuler_.y == 0;
    float z = localEuler_.z;
    for (Transform* p = parent(); p && planar; p = p->parent()) {
        planar = p->localEuler_.x == 0 && p->localEuler_.y == 0;
        z += p->localEuler_.z;
    }
    if (planar) return {0, 0, Mathf::Repeat360(z)};
    return rotation().eulerAngles();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent())
        s = Vector3::Scale(s, p->localScale_);
    return s;
}

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent_;
    return p ? p->transform_ : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = gameObject();
    GameObject* target = newParent ? newParent->gameObject() : nullptr;
    if (target == self->parent_ && !self->destroying_) return;
    for (GameObject* g = target; g; g = g->parent_) {
        if (g == self) {
            Log::Error("Transform::SetParent: cannot parent '" + self->name() +
                       "' under its own child");
            return;
        }
    }
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Vector3 worldEuler = eulerAngles();
    self->Reparent(target);
    if (worldPositionStays) {
        if (newParent) {
            localPosition_ = newParent->InverseTransformPoint(worldPos);
            Vector3 ps = newParent->lossyScale();
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y),
                           div(worldScale.z, ps.z)};
            Vector3 pe = newParent->eulerAngles();
            if (worldEuler.x == 0 && worldEuler.y == 0 && pe.x == 0 && pe.y == 0)
                localEuler_ = {0, 0, Mathf::Repeat360(worldEuler.z - pe.z)};
            else
                localEuler_ = (newParent->rotation().inverse() * worldRot).eulerAngles();
        } else {
            localPosition_ = worldPos;
            localScale_ = worldScale;
            localEuler_ = worldEuler;
        }
        worldDirty_ = false;
        MarkDirty();
    }
    self->RefreshActive(target ? target->activeInHierarchy_ : !self->destroying_);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent())
        t = t->parent();
    return const_cast<Transform*>(t);
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->children_.size());
}

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children_;
    if (index < 0 || index >= static_cast<int>(ch.size()))
        throw std::out_of_range("Transform::GetChild: index " + std::to_string(index) +
                                " out of range for '" + gameObject()->name() + "'");
    return ch[static_cast<size_t>(index)]->transform_;
}

int Transform::GetSiblingIndex() const {
    GameObject* self = gameObject();
    auto& list = self->parent_ ? self->parent_->children_ : self->world_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == self) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* self = gameObject();
    auto& list = self->parent_ ? self->parent_->children_ : self->world_->roots_;
    int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == index) return;
    std::unique_ptr<GameObject> owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    GameObject* self = gameObject();
    auto& list = self->parent_ ? self->parent_->children_ : self->world_->roots_;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (auto& child : t->gameObject()->children_)
            if (!child->destroying() && child->name() == part) {
                next = child->transform_;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

// --- Free functions -------------------------------------------------------------------------

void Destroy(Object* object) {
    // The null test comes before RequireWorld, so destroying null needs no world; a second request
    // for the same object is dropped.
    if (!object || object->destroying()) return;
    World& w = RequireWorld();
    w.QueueDestroy(object);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    RequireWorld().DestroyNow(object);
}

}  // namespace engine
