// Ray casts and point queries over the registry of enabled colliders.
#include "engine/world2d/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {
std::vector<Collider2D*> g_colliders;

void ResetRegistry() {
    g_colliders.clear();
}
[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&ResetRegistry), true);

// Distances closer than this count as the same distance, so touching shapes are ordered by
// drawing order rather than by rounding.
constexpr float kSameDistance = 1e-4f;  // world units

bool Eligible(const Collider2D* c, int layerMask) {
    return c->isActiveAndEnabled() && LayerMask(layerMask).Contains(c->gameObject()->layer());
}

// Sorts hits nearest first, and hits at about the same distance topmost first.
void OrderHits(std::vector<RaycastHit2D>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.distance < b.distance;
    });
    for (size_t begin = 0; begin < hits.size();) {
        size_t end = begin + 1;
        while (end < hits.size() && hits[end].distance - hits[begin].distance <= kSameDistance)
            ++end;
        std::stable_sort(hits.begin() + static_cast<std::ptrdiff_t>(begin),
                         hits.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const RaycastHit2D& a, const RaycastHit2D& b) {
                             return Physics2D::IsAbove(*a.collider.get(), *b.collider.get());
                         });
        begin = end;
    }
}

std::vector<RaycastHit2D> Cast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    const bool finiteOrigin = std::isfinite(origin.x) && std::isfinite(origin.y);
    if (!finiteOrigin) return hits;
    const Vector2 dir = direction.normalized();
    // NaN and negative lengths are treated as zero: a point query.
    const bool pointQuery = dir == Vector2{} || !(distance > 0);
    // Newest first: among colliders with the same order and depth the one enabled last wins,
    // as its renderer is drawn last (on top).
    for (auto it = g_colliders.rbegin(); it != g_colliders.rend(); ++it) {
        Collider2D* c = *it;
        if (!Eligible(c, layerMask)) continue;
        if (pointQuery) {
            if (c->ContainsPoint(origin)) hits.push_back({Ref<Collider2D>(c), origin, {}, 0, 0});
            continue;
        }
        ShapeHit h;
        if (c->IntersectRay(origin, dir, distance, h)) {
            const float fraction = std::isfinite(distance) ? h.distance / distance : 0.0f;
            hits.push_back({Ref<Collider2D>(c), h.point, h.normal, h.distance, fraction});
        }
    }
    OrderHits(hits);
    return hits;
}
}  // namespace

Transform* RaycastHit2D::transform() const {
    Collider2D* c = collider.get();
    return c ? c->transform() : nullptr;
}

bool Physics2D::IsAbove(const Collider2D& a, const Collider2D& b) {
    const int sa = a.SortingKey(), sb = b.SortingKey();
    if (sa != sb) return sa > sb;
    return a.depth() < b.depth();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits = Cast(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    return Cast(origin, direction, distance, layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    std::vector<RaycastHit2D> hits = Cast(point, {}, 0, layerMask);
    return hits.empty() ? nullptr : hits.front().collider.get();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    for (const RaycastHit2D& h : Cast(point, {}, 0, layerMask))
        out.push_back(h.collider.get());
    return out;
}

const std::vector<Collider2D*>& Physics2D::colliders() {
    return g_colliders;
}

void Physics2D::Register(Collider2D* collider) {
    if (std::find(g_colliders.begin(), g_colliders.end(), collider) == g_colliders.end())
        g_colliders.push_back(collider);
}

void Physics2D::Unregister(Collider2D* collider) {
    std::erase(g_colliders, collider);
}

}  // namespace engine
