// Writing an image as PNG without a library: for platforms whose own encoder is asynchronous or
// missing (the browser), where frames are saved rarely and size matters less than simplicity.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace engine {

// A valid RGBA PNG of `image` with uncompressed (stored) deflate blocks.
std::string EncodePng(const Image& image);

}  // namespace engine
