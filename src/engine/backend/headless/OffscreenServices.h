// SDL2_ttf used as a plain library (no display): the font service that both desktop back-ends
// install (the image codec beside it is PngCodec).
#pragma once

#include <memory>

#include "engine/render/Text.h"

namespace engine {

// Comfortaa Bold from fonts-comfortaa (else DejaVu Sans); without a font file text is measured by
// estimate and not drawn.
std::shared_ptr<FontService> MakeSdlFontService();

}  // namespace engine
