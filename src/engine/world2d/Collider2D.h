// 2D collider shapes (box, circle, polygon) in the object's world transform, for hit tests.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/serialize/Reflect.h"
#include "engine/world2d/Rect.h"

namespace engine {

// Where a ray meets a shape: distance along the (unit) ray in world units, the point and the
// surface normal there. A ray that starts inside the shape meets it at distance 0, with the
// normal pointing back along the ray.
struct ShapeHit {
    float distance = 0;
    Vector2 point{};
    Vector2 normal{};
};

// Base of the 2D colliders. Shapes are defined in the object's local space (plus `offset`) and
// follow its world position, rotation and scale. Only colliders that are enabled on an active
// object take part in queries: they join the Physics2D registry in OnEnable and leave it in
// OnDisable.
class Collider2D : public Behaviour {
  public:
    // Shape centre relative to the object's origin, local units.
    Vector2 offset{};
    // Kept for content; queries hit triggers and solid colliders alike.
    bool isTrigger = false;

    ~Collider2D() override;
    static void Fields(FieldList<Collider2D>& f);

    // True when the world point lies inside (or on the edge of) the shape of an active,
    // enabled collider.
    bool OverlapPoint(Vector2 worldPoint) const;
    // World-space axis-aligned bounds of the shape.
    Rect bounds() const { return ComputeBounds(); }
    // Drawing order of the object: the highest sortingOrder of an enabled ISortable component
    // on the same object, 0 when there is none. Higher is drawn on top.
    virtual int SortingKey() const;
    // World z of the object (0 if not finite); smaller is nearer the camera (which looks
    // toward +z).
    float depth() const;

    // Shape tests in world space, whatever the enabled state.
    virtual bool ContainsPoint(Vector2 worldPoint) const = 0;
    // Nearest crossing of the ray origin + t * direction (direction of unit length) for t in
    // [0, maxDistance].
    virtual bool IntersectRay(Vector2 origin, Vector2 direction, float maxDistance,
                              ShapeHit& hit) const = 0;
    virtual Rect ComputeBounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    bool receivesFrameCallbacks() const override { return false; }

  protected:
    // A local point (offset not applied) in world space, x and y.
    Vector2 LocalToWorld2D(Vector2 local) const;
};

// A rectangle of `size` local units centred on `offset`.
class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1, 1};  // local units

    static void Fields(FieldList<BoxCollider2D>& f);

    // Corners in world space, counter-clockwise from the bottom left in local space.
    std::vector<Vector2> WorldCorners() const;

    bool ContainsPoint(Vector2 worldPoint) const override;
    bool IntersectRay(Vector2 origin, Vector2 direction, float maxDistance,
                      ShapeHit& hit) const override;
    Rect ComputeBounds() const override;
};

// A circle of `radius` local units around `offset`. It stays a circle under non-uniform scale:
// the radius grows with the larger of the object's |x| and |y| world scale.
class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;  // local units

    static void Fields(FieldList<CircleCollider2D>& f);

    Vector2 worldCenter() const;
    float worldRadius() const;

    bool ContainsPoint(Vector2 worldPoint) const override;
    bool IntersectRay(Vector2 origin, Vector2 direction, float maxDistance,
                      ShapeHit& hit) const override;
    Rect ComputeBounds() const override;
};

// A closed outline through `points` (local units, shifted by `offset`); convex or concave, the
// last point joins the first. With fewer than three points it covers nothing.
class PolygonCollider2D : public Collider2D {
  public:
    std::vector<Vector2> points;

    static void Fields(FieldList<PolygonCollider2D>& f);

    std::vector<Vector2> WorldPoints() const;

    bool ContainsPoint(Vector2 worldPoint) const override;
    bool IntersectRay(Vector2 origin, Vector2 direction, float maxDistance,
                      ShapeHit& hit) const override;
    Rect ComputeBounds() const override;
};

}  // namespace engine
