// 2D physics queries over the live colliders: ray casts and point queries with layer masks.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/world2d/Collider2D.h"
#include "engine/world2d/LayerMask.h"

namespace engine {

// The result of a ray cast; reads false when nothing was hit.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point{};     // world units
    Vector2 normal{};    // unit surface normal at the point; zero for a point query
    float distance = 0;  // world units along the ray from its origin
    float fraction = 0;  // distance / the cast's length (0 for unlimited casts and point queries)

    explicit operator bool() const { return collider.get() != nullptr; }
    // The hit collider's transform, null when nothing was hit.
    Transform* transform() const;
};

class Physics2D {
  public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The first collider along the ray, nearest first; colliders met at the same distance
    // (and every collider of a point query) are ordered topmost first: higher sorting order,
    // then nearer the camera (smaller world z), then the one enabled last. A zero direction or a
    // zero (or negative) distance makes it a point query at `origin`. Only active, enabled
    // colliders on a layer of `layerMask` count.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                int layerMask = DefaultRaycastLayers);
    // Every collider along the ray, in the order above.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = kInfinity,
                                                int layerMask = DefaultRaycastLayers);
    // The topmost collider containing the point, or null.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
    // Every collider containing the point, topmost first.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point,
                                                    int layerMask = DefaultRaycastLayers);

    // True when `a` is drawn above `b` (higher sorting order, then smaller world z); false
    // for a tie.
    static bool IsAbove(const Collider2D& a, const Collider2D& b);

    // The live colliders, in the order they were enabled.
    static const std::vector<Collider2D*>& colliders();

  private:
    friend class Collider2D;
    static void Register(Collider2D* collider);
    static void Unregister(Collider2D* collider);
};

}  // namespace engine
