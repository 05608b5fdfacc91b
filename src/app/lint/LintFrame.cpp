// The frame check: sprite bounds against the level frame on a 1080 x 1920 and a 1080 x 2400 screen.
#include "app/lint/LintFrame.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/core/World.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/world2d/Camera.h"

namespace app::lint {
namespace {

constexpr float kFrameTolerance = 0.02f;  // world units of art allowed over the frame's edge
// The two phone screens the art must fit: width and height in pixels.
constexpr int kScreens[2][2] = {{1080, 1920}, {1080, 2400}};
// The camera's design view: half height 5 world units at 9:16, the full width kept on taller
// screens (UIManager grows the orthographic size with the aspect ratio).
constexpr float kDesignHalfHeight = 5.0f;
constexpr float kDesignRatio = 16.0f / 9.0f;

engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return {};
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.xMin() >= outer.xMin() - kFrameTolerance &&
           inner.xMax() <= outer.xMax() + kFrameTolerance &&
           inner.yMin() >= outer.yMin() - kFrameTolerance &&
           inner.yMax() <= outer.yMax() + kFrameTolerance;
}

std::string Fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

// World bounds of a mask's region (the unit square under its transform).
engine::Rect MaskBounds(const engine::SpriteMask& mask) {
    std::vector<engine::MaskRegion> regions;
    mask.AppendRegion(regions);
    engine::Rect out;
    bool any = false;
    for (const engine::MaskRegion& r : regions) {
        for (engine::Vector2 c : {engine::Vector2{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            const engine::Vector2 p = r.transform.Apply(c);
            if (!any) {
                out = {p.x, p.y, 0, 0};
                any = true;
            } else {
                out =
                    engine::Rect::MinMaxRect(std::min(out.xMin(), p.x), std::min(out.yMin(), p.y),
                                             std::max(out.xMax(), p.x), std::max(out.yMax(), p.y));
            }
        }
    }
    return out;
}

}  // namespace

// The level's visible art must lie inside the frame on each screen: what the camera shows of a
// sprite (clipped by the masks it draws inside) may not reach past the frame picture's bounds.
void CheckFrame(const std::string& stage, engine::GameObject& level, const engine::Rect& frame,
                std::vector<std::string>& problems) {
    engine::Camera* cam = engine::Camera::main();
    const engine::Vector3 c = cam ? cam->transform()->position() : engine::Vector3{};
    std::vector<engine::SpriteMask*> masks;
    for (const auto& root : engine::World::current()->roots())
        for (engine::SpriteMask* m : root->GetComponentsInChildren<engine::SpriteMask>())
            if (m->enabled()) masks.push_back(m);
    std::set<std::string> reported;
    for (engine::SpriteRenderer* r : level.GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!r->enabled() || r->sprite.id.empty() || r->color.a <= 0) continue;
        engine::Rect art = r->bounds();
        if (r->maskInteraction == engine::MaskInteraction::VisibleInsideMask) {
            engine::Rect clip;
            bool any = false;
            for (engine::SpriteMask* m : masks) {
                if (!m->AffectsSortingOrder(r->sortingOrder())) continue;
                const engine::Rect b = MaskBounds(*m);
                clip = any ? engine::Rect::MinMaxRect(
                                 std::min(clip.xMin(), b.xMin()), std::min(clip.yMin(), b.yMin()),
                                 std::max(clip.xMax(), b.xMax()), std::max(clip.yMax(), b.yMax()))
                           : b;
                any = true;
            }
            if (any) art = Intersect(art, clip);
        }
        for (const auto& s : kScreens) {
            const float aspect = static_cast<float>(s[1]) / static_cast<float>(s[0]);
            const float half = kDesignHalfHeight * std::max(1.0f, aspect / kDesignRatio);
            const float halfW = half / aspect;
            const engine::Rect view =
                engine::Rect::MinMaxRect(c.x - halfW, c.y - half, c.x + halfW, c.y + half);
            const engine::Rect seen = Intersect(art, view);
            if (seen.width <= 0 || Inside(seen, frame)) continue;
            const std::string name = r->gameObject()->name();
            if (!reported.insert(name).second) continue;
            problems.push_back(stage + ": art " + name + " (" + r->sprite.id +
                               ") reaches outside the level frame at " + std::to_string(s[0]) +
                               " x " + std::to_string(s[1]) + " (x " + Fmt(seen.xMin()) + ".." +
                               Fmt(seen.xMax()) + ", y " + Fmt(seen.yMin()) + ".." +
                               Fmt(seen.yMax()) + "; frame x " + Fmt(frame.xMin()) + ".." +
                               Fmt(frame.xMax()) + ", y " + Fmt(frame.yMin()) + ".." +
                               Fmt(frame.yMax()) + ")");
        }
    }
}

}  // namespace app::lint
