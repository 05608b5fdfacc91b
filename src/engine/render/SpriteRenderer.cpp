// Sprite renderer: resolves its sprite id and pushes one textured quad.
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

namespace engine {

void SpriteRenderer::Fields(FieldList<SpriteRenderer>& f) {
    f.Add("sprite", &SpriteRenderer::sprite)
        .Add("color", &SpriteRenderer::color)
        .Add("flipX", &SpriteRenderer::flipX)
        .Add("flipY", &SpriteRenderer::flipY)
        .Inherit<Renderer>();
}

const Sprite* SpriteRenderer::GetSprite() const {
    if (sprite.empty()) return nullptr;
    // The id may be assigned directly: look it up again when it or the registry changed.
    if (!resolved_ || resolvedGeneration_ != SpriteRegistry::generation() ||
        resolvedId_ != sprite.id) {
        resolved_ = SpriteRegistry::Get(sprite);
        resolvedId_ = sprite.id;
        resolvedGeneration_ = SpriteRegistry::generation();
    }
    return resolved_;
}

Rect SpriteRenderer::bounds() const {
    const Sprite* s = GetSprite();
    const Vector3 p = transform()->position();
    if (!s) return {p.x, p.y, 0, 0};
    const Affine2 m = Affine2::FromMatrix(transform()->localToWorld());
    const Rect r = s->localBounds();
    const Vector2 corners[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}),
                                m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

void SpriteRenderer::Draw(DrawList& list, const RenderContext& context) {
    const Sprite* s = GetSprite();
    if (!s) return;
    DrawCommand& c =
        list.PushSprite(*s, Affine2::FromMatrix(transform()->localToWorld()), color, flipX, flipY);
    ApplyMask(c, context);
}

}  // namespace engine

PW_REGISTER_COMPONENT(engine::SpriteRenderer);
