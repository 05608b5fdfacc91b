// Transform: position, rotation and scale of a GameObject, and its place in the object tree.
#pragma once

#include <string_view>

#include "engine/core/Object.h"
#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"

namespace engine {

// Position, rotation (Euler degrees) and scale of a GameObject, and its place in the tree.
class Transform final : public Component {
  public:
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e);
    Quaternion localRotation() const { return Quaternion::Euler(localEuler_); }
    void SetLocalRotation(Quaternion q) { SetLocalEulerAngles(q.eulerAngles()); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    Vector3 position() const { return localToWorld().translation(); }
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // World scale, ignoring skew from rotated non-uniform parents.
    Vector3 lossyScale() const;

    const Matrix4x4& localToWorld() const;
    Matrix4x4 worldToLocal() const { return localToWorld().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorld().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocal().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }

    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Finds a descendant by a "/"-separated path of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

  private:
    friend class GameObject;
    friend class World;
    void MarkDirty();

    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 world_{};
    mutable bool worldDirty_ = true;
};

}  // namespace engine
