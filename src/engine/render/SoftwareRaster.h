// Draws a draw list into an RGBA image on the CPU, honouring masks and clips exactly (headless
// screenshots, tests, and the fallback of the SDL back-end).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace engine {

class SoftwareRaster {
  public:
    // Resizes `target` to the list's screen, clears it to the list's clear colour and draws
    // every command in order. Textures come from Textures::Pixels, text from the installed
    // FontService (text is skipped without one).
    void Draw(const DrawList& list, Image& target);

  private:
    struct CachedText {
        Image image;
        int lastUse = 0;
    };
    const Image* TextImage(const TextRun& run, float sizePx, float wrapPx);

    std::unordered_map<std::string, CachedText> textCache_;
    std::vector<TextureId> textures_;  // the quads' textures of the frame being drawn
    int drawCount_ = 0;
};

}  // namespace engine
