// Text alignment and the font service the back-end installs (measuring and rasterising runs).
#pragma once

#include <memory>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/render/Image.h"
#include "engine/serialize/Reflect.h"

namespace engine {

enum class HorizontalAlign { Left = 0, Center = 1, Right = 2 };
enum class VerticalAlign { Top = 0, Middle = 1, Bottom = 2 };

// Lays out and rasterises UTF-8 text in one font. The back-end installs one (SDL2_ttf with
// Comfortaa Bold, else DejaVu Sans); without it text is measured by an estimate and not drawn.
class FontService {
  public:
    virtual ~FontService() = default;
    // Size in pixels of `utf8` at `sizePx`, wrapped at `wrapWidthPx` when that is above zero.
    virtual Vector2 Measure(std::string_view utf8, float sizePx, float wrapWidthPx) = 0;
    // White glyphs on transparent pixels (coverage in alpha), lines aligned by `align`; false
    // when nothing can be drawn (empty text, a missing font).
    virtual bool Rasterize(std::string_view utf8, float sizePx, float wrapWidthPx,
                           HorizontalAlign align, Image& out) = 0;

    // The service stays installed until replaced (it outlives worlds); null removes it.
    static void Install(std::shared_ptr<FontService> service);
    static FontService* current();
    // The installed service's fonts changed (a font that arrived late now draws some letters):
    // every size remembered here or by a label is measured again.
    static void FontsChanged();
    // Counts installs and font changes: a size remembered in one generation is stale in the next.
    static unsigned generation();
    // Measures with the installed service, or estimates without one (0.55 em per character,
    // 1.2 em per line) so layout still has sizes in headless runs. The service's answers are
    // remembered until another service is installed.
    static Vector2 MeasureText(std::string_view utf8, float sizePx, float wrapWidthPx = 0);
};

// The estimate used without a font: 0.55 em per character, 1.2 em per line, pixels.
Vector2 EstimateTextSize(std::string_view utf8, float sizePx, float wrapWidthPx);

}  // namespace engine

PW_ENUM_NAMES(engine::HorizontalAlign, {"Left", 0}, {"Center", 1}, {"Right", 2});
PW_ENUM_NAMES(engine::VerticalAlign, {"Top", 0}, {"Middle", 1}, {"Bottom", 2});
