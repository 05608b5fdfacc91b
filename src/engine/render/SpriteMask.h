// A mask area for sprites that draw inside or outside masks: a sprite's opaque rectangle or a
// circle, placed by the object's transform. Masks are not drawn themselves. A mask acts on every
// masked renderer, or only on those whose sorting order lies in its custom range, so two masks
// (a lens and a picture frame, say) can each shape their own layers.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/serialize/Reflect.h"

namespace engine {

enum class SpriteMaskShape { Sprite = 0, Circle = 1 };

class SpriteMask final : public Component {
  public:
    SpriteMaskShape shape = SpriteMaskShape::Sprite;
    ContentId sprite;     // the area for the Sprite shape
    float radius = 0.5f;  // world units before the object's scale, for the Circle shape
    // When set, the mask acts only on renderers with backSortingOrder <= sorting order <=
    // frontSortingOrder (both bounds included).
    bool isCustomRangeActive = false;
    int frontSortingOrder = 0;
    int backSortingOrder = 0;

    static void Fields(FieldList<SpriteMask>& f);

    // Appends this mask's region (world space); nothing for an empty area.
    void AppendRegion(std::vector<MaskRegion>& out) const;
    // Whether the mask acts on a renderer drawn at `sortingOrder`.
    bool AffectsSortingOrder(int sortingOrder) const {
        return !isCustomRangeActive ||
               (sortingOrder >= backSortingOrder && sortingOrder <= frontSortingOrder);
    }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderSystem;
    std::int32_t slot_ = -1;
};

}  // namespace engine

PW_ENUM_NAMES(engine::SpriteMaskShape, {"Sprite", 0}, {"Circle", 1});
