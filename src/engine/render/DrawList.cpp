// Draw list construction and mask coverage tests.
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::Clear() {
    commands_.clear();
    lines_.clear();
    linePoints_.clear();
    texts_.clear();
    masks_.clear();
    maskGroups_.clear();
    clips_.clear();
    worldCommandCount_ = 0;
}

void DrawList::SetView(int widthPx, int heightPx, const Affine2& worldToScreen, Color clearColor) {
    width_ = widthPx;
    height_ = heightPx;
    worldToScreen_ = worldToScreen;
    clearColor_ = clearColor;
}

DrawCommand& DrawList::PushQuad(TextureId texture, const Affine2& transform, Rect uvPixels,
                                Color tint, DrawSpace space) {
    DrawCommand& c = commands_.emplace_back();
    c.kind = CommandKind::Quad;
    c.space = space;
    c.texture = texture;
    c.transform = transform;
    c.uv = uvPixels;
    c.tint = tint;
    return c;
}

DrawCommand& DrawList::PushSprite(const Sprite& sprite, const Affine2& objectToSpace, Color tint,
                                  bool flipX, bool flipY, DrawSpace space) {
    const Vector2 size = sprite.size();
    // Unit square -> the sprite's rectangle around its pivot, mirrored around the pivot.
    const float sx = flipX ? -size.x : size.x;
    const float sy = flipY ? -size.y : size.y;
    const Affine2 local{sx, 0, 0, sy, -sprite.pivot.x * sx, -sprite.pivot.y * sy};
    return PushQuad(sprite.texture, objectToSpace * local, sprite.rect, tint, space);
}

DrawCommand& DrawList::PushLine(std::span<const Vector2> points, float startWidth, float endWidth,
                                Color startColor, Color endColor, bool loop, DrawSpace space) {
    LineRun run;
    run.firstPoint = static_cast<std::uint32_t>(linePoints_.size());
    run.pointCount = static_cast<std::uint32_t>(points.size());
    run.startWidth = startWidth;
    run.endWidth = endWidth;
    run.startColor = startColor;
    run.endColor = endColor;
    run.loop = loop;
    linePoints_.insert(linePoints_.end(), points.begin(), points.end());
    lines_.push_back(run);
    DrawCommand& c = commands_.emplace_back();
    c.kind = CommandKind::Line;
    c.space = space;
    c.payload = static_cast<std::uint32_t>(lines_.size() - 1);
    return c;
}

DrawCommand& DrawList::PushText(TextRun run, DrawSpace space) {
    texts_.push_back(std::move(run));
    DrawCommand& c = commands_.emplace_back();
    c.kind = CommandKind::Text;
    c.space = space;
    c.tint = texts_.back().color;
    c.payload = static_cast<std::uint32_t>(texts_.size() - 1);
    return c;
}

std::int32_t DrawList::AddMaskGroup(std::span<const MaskRegion> regions) {
    MaskGroup g;
    g.first = static_cast<std::uint32_t>(masks_.size());
    g.count = static_cast<std::uint32_t>(regions.size());
    masks_.insert(masks_.end(), regions.begin(), regions.end());
    maskGroups_.push_back(g);
    return static_cast<std::int32_t>(maskGroups_.size() - 1);
}

std::int32_t DrawList::AddClip(Rect screenPixels) {
    clips_.push_back(screenPixels);
    return static_cast<std::int32_t>(clips_.size() - 1);
}

size_t DrawList::FirstVisible() const {
    for (size_t i = commands_.size(); i-- > 0;) {
        const DrawCommand& c = commands_[i];
        // Only a flat colour is known to be opaque everywhere without reading its pixels.
        if (c.kind != CommandKind::Quad || c.texture != Textures::kWhite || c.tint.a < 1.0f ||
            c.mask != MaskInteraction::None || c.clip >= 0)
            continue;
        const Affine2 t = ToScreen(c);
        if (t.b != 0 || t.c != 0) continue;  // turned or sheared: its corners leave gaps
        const float x0 = std::min(t.tx, t.tx + t.a), x1 = std::max(t.tx, t.tx + t.a);
        const float y0 = std::min(t.ty, t.ty + t.d), y1 = std::max(t.ty, t.ty + t.d);
        if (x0 <= 0 && y0 <= 0 && x1 >= static_cast<float>(width_) &&
            y1 >= static_cast<float>(height_))
            return i;
    }
    return 0;
}

bool DrawList::PassesMask(const DrawCommand& c, Vector2 screenPixel) const {
    if (c.mask == MaskInteraction::None) return true;
    const bool covered = MaskCoverage(*this, c.maskGroup).Covers(screenPixel);
    return c.mask == MaskInteraction::VisibleInsideMask ? covered : !covered;
}

MaskCoverage::MaskCoverage(const DrawList& list, std::int32_t group) {
    if (group < 0 || static_cast<size_t>(group) >= list.maskGroups().size()) return;
    const MaskGroup& g = list.maskGroups()[static_cast<size_t>(group)];
    for (std::uint32_t i = g.first; i < g.first + g.count && i < list.masks().size(); ++i) {
        const MaskRegion& r = list.masks()[i];
        Prepared p{r.shape, {}};
        // A region squashed to a line covers nothing.
        if (!(list.ToScreen(r.space) * r.transform).Invert(p.screenToLocal)) continue;
        regions_.push_back(p);
    }
}

bool MaskCoverage::Covers(Vector2 screenPixel) const {
    for (const Prepared& r : regions_) {
        const Vector2 l = r.screenToLocal.Apply(screenPixel);
        if (r.shape == MaskShape::Rect) {
            if (l.x >= 0 && l.x <= 1 && l.y >= 0 && l.y <= 1) return true;
        } else if (l.x * l.x + l.y * l.y <= 1) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
