// Transform: local and world placement, cached world matrices and moves within the tree.
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// --- Transform ------------------------------------------------------------------------------

void Transform::MarkDirty() {
    // Invariant: a dirty transform has only dirty descendants, so marking stops early.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (auto& child : gameObject()->children_)
        child->transform_->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
    if (hasRect_) NoteUiMove();
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalPositionFromRect(Vector3 p) {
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

}  // namespace engine
