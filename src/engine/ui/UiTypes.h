// Small value types shared by the UI widgets: text anchors and paddings.
#pragma once

#include "engine/render/Text.h"
#include "engine/serialize/Reflect.h"

namespace engine {

// Where content sits in its rectangle (text alignment, a layout group's child alignment).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

inline HorizontalAlign HorizontalOf(TextAnchor a) {
    return static_cast<HorizontalAlign>(static_cast<int>(a) % 3);
}
inline VerticalAlign VerticalOf(TextAnchor a) {
    return static_cast<VerticalAlign>(static_cast<int>(a) / 3);
}

// Inner margins of a layout group, canvas units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void Fields(FieldList<RectOffset>& f) {
        f.Add("left", &RectOffset::left)
            .Add("right", &RectOffset::right)
            .Add("top", &RectOffset::top)
            .Add("bottom", &RectOffset::bottom);
    }
};

}  // namespace engine

PW_ENUM_NAMES(engine::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
              {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6},
              {"LowerCenter", 7}, {"LowerRight", 8});
