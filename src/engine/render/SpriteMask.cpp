// Sprite mask: contributes a rectangle or circle region to the world's mask group.
#include "engine/render/SpriteMask.h"

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

void SpriteMask::Fields(FieldList<SpriteMask>& f) {
    f.Add("shape", &SpriteMask::shape)
        .Add("sprite", &SpriteMask::sprite)
        .Add("radius", &SpriteMask::radius)
        .Add("isCustomRangeActive", &SpriteMask::isCustomRangeActive)
        .Add("frontSortingOrder", &SpriteMask::frontSortingOrder)
        .Add("backSortingOrder", &SpriteMask::backSortingOrder);
}

void SpriteMask::AppendRegion(std::vector<MaskRegion>& out) const {
    const Affine2 m = Affine2::FromMatrix(transform()->localToWorld());
    if (shape == SpriteMaskShape::Circle) {
        if (!(radius > 0)) return;
        out.push_back({MaskShape::Ellipse, DrawSpace::World, m * Affine2::Scale(radius, radius)});
        return;
    }
    const Sprite* s = SpriteRegistry::Get(sprite);
    if (!s) return;
    const Rect r = s->opaqueBounds();
    if (r.width <= 0 || r.height <= 0) return;
    out.push_back(
        {MaskShape::Rect, DrawSpace::World, m * Affine2{r.width, 0, 0, r.height, r.x, r.y}});
}

void SpriteMask::OnEnable() {
    RenderSystem::RegisterMask(this);
}

void SpriteMask::OnDisable() {
    RenderSystem::UnregisterMask(this);
}

}  // namespace engine

PW_REGISTER_COMPONENT(engine::SpriteMask);
