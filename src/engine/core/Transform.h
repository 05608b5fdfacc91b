// Transform: position, rotation and scale of a GameObject, and its place in the object tree.
#pragma once

#include <cstdint>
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

    // Counts the changes that UI rectangles have to catch up with: a UI element's Transform
    // moved by other code (a tween, a shake), and objects entering the tree or moving in it.
    // While it stands still, every UI element's Transform is where its rectangle put it.
    static std::uint64_t uiMoves() { return uiMoves_; }
    // Counts objects entering the tree or moving in it (part of uiMoves).
    static std::uint64_t treeChanges() { return treeChanges_; }

  private:
    friend class GameObject;
    friend class World;
    friend class RectTransform;
    void MarkDirty();
    // The rectangle's own write: not a move it has to catch up with.
    void SetLocalPositionFromRect(Vector3 p);
    static void NoteUiMove() { ++uiMoves_; }
    static void NoteTreeChange() { ++uiMoves_, ++treeChanges_; }
    static inline std::uint64_t uiMoves_ = 0, treeChanges_ = 0;
    bool hasRect_ = false;  // a RectTransform keeps this Transform in step

    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 world_{};
    mutable bool worldDirty_ = true;
};

}  // namespace engine
