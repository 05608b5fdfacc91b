// Draws one sprite at its object's transform, tinted, optionally mirrored and masked.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/world2d/Rect.h"

namespace engine {

class SpriteRenderer final : public Renderer {
  public:
    ContentId sprite;  // empty = draws nothing
    Color color = Color::white();
    bool flipX = false;  // mirrors around the pivot
    bool flipY = false;

    static void Fields(FieldList<SpriteRenderer>& f);

    // The resolved sprite (the placeholder for a missing id), null when `sprite` is empty.
    const Sprite* GetSprite() const;
    void SetSprite(ContentId id) { sprite = std::move(id); }
    // World-space axis-aligned bounds of the drawn sprite (zero size without a sprite).
    Rect bounds() const;

    void Draw(DrawList& list, const RenderContext& context) override;

  private:
    mutable std::string resolvedId_;
    mutable const Sprite* resolved_ = nullptr;
    mutable std::uint32_t resolvedGeneration_ = 0;
};

}  // namespace engine
