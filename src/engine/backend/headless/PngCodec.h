// The desktop and headless image codec: PNG read and written through libpng's simplified API,
// straight into and out of an Image's buffer. The game only ever reads and writes PNG, so a
// general image library (and the decoders it loads at every start) is not needed.
#pragma once

#include <memory>

#include "engine/render/Image.h"

namespace engine {

// Decodes every PNG kind (palette, grey, with or without alpha or a transparent colour, 1 to 16
// bits) into 8-bit RGBA; 16-bit samples are read as sRGB and rounded to 8 bits. Safe to call
// from several threads at once.
std::shared_ptr<ImageCodec> MakePngCodec();

}  // namespace engine
