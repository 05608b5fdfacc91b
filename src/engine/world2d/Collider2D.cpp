// Collider shapes: point containment, ray crossings and bounds in world space.
#include "engine/world2d/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/world2d/Physics2D.h"
#include "engine/world2d/Sortable.h"

namespace engine {

namespace {

// Even-odd rule; points on an edge count as inside so a tap on a shape's border still hits.
bool PolygonContains(const std::vector<Vector2>& poly, Vector2 p) {
    const size_t n = poly.size();
    if (n < 3) return false;
    constexpr float kEdgeEps = 1e-5f;  // world units
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = poly[j], b = poly[i];
        // On the edge a-b?
        const Vector2 ab = b - a, ap = p - a;
        const float len2 = ab.sqrMagnitude();
        if (len2 > 0) {
            const float cross = ab.x * ap.y - ab.y * ap.x;
            const float t = Vector2::Dot(ap, ab) / len2;
            if (std::fabs(cross) <= kEdgeEps * std::sqrt(len2) && t >= 0 && t <= 1) return true;
        }
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

bool PolygonRay(const std::vector<Vector2>& poly, Vector2 origin, Vector2 dir, float maxDistance,
                ShapeHit& hit) {
    if (poly.size() < 3) return false;
    if (PolygonContains(poly, origin)) {
        hit = {0, origin, -dir};
        return true;
    }
    float best = std::numeric_limits<float>::infinity();
    Vector2 bestNormal{};
    const size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = poly[j], e = poly[i] - poly[j];
        const float denom = Cross(dir, e);
        if (std::fabs(denom) < 1e-12f) continue;  // parallel to the edge
        const Vector2 ao = a - origin;
        const float t = Cross(ao, e) / denom;    // along the ray
        const float s = Cross(ao, dir) / denom;  // along the edge
        if (t < 0 || t > maxDistance || s < 0 || s > 1) continue;
        if (t < best) {
            best = t;
            Vector2 normal = Vector2{e.y, -e.x}.normalized();
            if (Vector2::Dot(normal, dir) > 0) normal = -normal;
            bestNormal = normal;
        }
    }
    if (!std::isfinite(best)) return false;
    hit = {best, origin + dir * best, bestNormal};
    return true;
}

Rect PointsBounds(const std::vector<Vector2>& pts) {
    if (pts.empty()) return {};
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (Vector2 p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace

// --- Collider2D -------------------------------------------------------------------------------

// OnDisable normally took it out already; this keeps the registry free of dangling entries
// whatever path the collider died by.
Collider2D::~Collider2D() {
    Physics2D::Unregister(this);
}

void Collider2D::Fields(FieldList<Collider2D>& f) {
    f.Add("offset", &Collider2D::offset).Add("isTrigger", &Collider2D::isTrigger);
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    return isActiveAndEnabled() && ContainsPoint(worldPoint);
}

int Collider2D::SortingKey() const {
    bool any = false;
    int best = 0;
    for (const auto& c : gameObject()->components()) {
        if (c->destroying() || !c->enabled()) continue;
        if (const auto* s = dynamic_cast<const ISortable*>(c.get())) {
            const int order = s->sortingOrder();
            best = any ? std::max(best, order) : order;
            any = true;
        }
    }
    return best;
}

float Collider2D::depth() const {
    const float z = transform()->position().z;
    return std::isfinite(z) ? z : 0.0f;  // keeps the ordering strict
}

void Collider2D::OnEnable() {
    Physics2D::Register(this);
}

void Collider2D::OnDisable() {
    Physics2D::Unregister(this);
}

Vector2 Collider2D::LocalToWorld2D(Vector2 local) const {
    return transform()->TransformPoint(Vector3{local.x, local.y, 0}).xy();
}

// --- BoxCollider2D ----------------------------------------------------------------------------

void BoxCollider2D::Fields(FieldList<BoxCollider2D>& f) {
    f.Inherit<Collider2D>().Add("size", &BoxCollider2D::size);
}

std::vector<Vector2> BoxCollider2D::WorldCorners() const {
    const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    return {LocalToWorld2D(offset + Vector2{-hx, -hy}), LocalToWorld2D(offset + Vector2{hx, -hy}),
            LocalToWorld2D(offset + Vector2{hx, hy}), LocalToWorld2D(offset + Vector2{-hx, hy})};
}

bool BoxCollider2D::ContainsPoint(Vector2 worldPoint) const {
    return PolygonContains(WorldCorners(), worldPoint);
}

bool BoxCollider2D::IntersectRay(Vector2 origin, Vector2 direction, float maxDistance,
                                 ShapeHit& hit) const {
    return PolygonRay(WorldCorners(), origin, direction, maxDistance, hit);
}

Rect BoxCollider2D::ComputeBounds() const {
    return PointsBounds(WorldCorners());
}

// --- CircleCollider2D -------------------------------------------------------------------------

void CircleCollider2D::Fields(FieldList<CircleCollider2D>& f) {
    f.Inherit<Collider2D>().Add("radius", &CircleCollider2D::radius);
}

Vector2 CircleCollider2D::worldCenter() const {
    return LocalToWorld2D(offset);
}

float CircleCollider2D::worldRadius() const {
    const Vector3 s = transform()->lossyScale();
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::ContainsPoint(Vector2 worldPoint) const {
    const float r = worldRadius();
    return r > 0 && (worldPoint - worldCenter()).sqrMagnitude() <= r * r * (1 + 1e-6f);
}

bool CircleCollider2D::IntersectRay(Vector2 origin, Vector2 direction, float maxDistance,
                                    ShapeHit& hit) const {
    const float r = worldRadius();
    if (r <= 0) return false;
    const Vector2 c = worldCenter();
    if (ContainsPoint(origin)) {
        hit = {0, origin, -direction};
        return true;
    }
    // |origin + t d - c|^2 = r^2 with |d| = 1: t^2 + 2 b t + k = 0.
    const Vector2 oc = origin - c;
    const float b = Vector2::Dot(oc, direction);
    const float k = oc.sqrMagnitude() - r * r;
    const float disc = b * b - k;
    if (disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    const Vector2 p = origin + direction * t;
    hit = {t, p, (p - c).normalized()};
    return true;
}

Rect CircleCollider2D::ComputeBounds() const {
    const Vector2 c = worldCenter();
    const float r = worldRadius();
    return {c.x - r, c.y - r, 2 * r, 2 * r};
}

// --- PolygonCollider2D ------------------------------------------------------------------------

void PolygonCollider2D::Fields(FieldList<PolygonCollider2D>& f) {
    f.Inherit<Collider2D>().Add("points", &PolygonCollider2D::points);
}

std::vector<Vector2> PolygonCollider2D::WorldPoints() const {
    std::vector<Vector2> out;
    out.reserve(points.size());
    for (Vector2 p : points)
        out.push_back(LocalToWorld2D(p + offset));
    return out;
}

bool PolygonCollider2D::ContainsPoint(Vector2 worldPoint) const {
    return PolygonContains(WorldPoints(), worldPoint);
}

bool PolygonCollider2D::IntersectRay(Vector2 origin, Vector2 direction, float maxDistance,
                                     ShapeHit& hit) const {
    return PolygonRay(WorldPoints(), origin, direction, maxDistance, hit);
}

Rect PolygonCollider2D::ComputeBounds() const {
    return PointsBounds(WorldPoints());
}

}  // namespace engine

PW_REGISTER_COMPONENT(engine::BoxCollider2D);
PW_REGISTER_COMPONENT(engine::CircleCollider2D);
PW_REGISTER_COMPONENT(engine::PolygonCollider2D);
