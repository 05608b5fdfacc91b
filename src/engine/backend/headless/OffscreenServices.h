// SDL2_image and SDL2_ttf used as plain libraries (no display): the image codec and the font
// service that both back-ends install.
#pragma once

#include <memory>

#include "engine/render/Image.h"
#include "engine/render/Text.h"

namespace engine {

std::shared_ptr<ImageCodec> MakeSdlImageCodec();
// Comfortaa Bold from fonts-comfortaa (else DejaVu Sans); without a font file text is measured by
// estimate and not drawn.
std::shared_ptr<FontService> MakeSdlFontService();

}  // namespace engine
