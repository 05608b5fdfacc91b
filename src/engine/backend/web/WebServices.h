// The browser's side of the engine services: images decoded by the page, text measured and
// drawn with the page's canvas in the game's font, vibration, locale upper-casing, and saving
// the canvas as PNG.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/Haptics.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"

namespace engine {

// Decodes the PNG files the page decoded before the game started (every baked sprite);
// writes PNG files itself.
std::shared_ptr<ImageCodec> MakeWebImageCodec();
// Measures and rasterises with the page's canvas in the game's font (DejaVu Sans, packed).
std::shared_ptr<FontService> MakeWebFontService();
// navigator.vibrate where the browser has it; a log line where it does not.
std::unique_ptr<VibrationDevice> MakeWebVibration();
// Upper-casing with the browser's locale rules (String.prototype.toLocaleUpperCase).
void InstallWebUpperCaser();
// Writes the canvas's current pixels as a PNG file.
bool SaveFrameAsPng(const std::filesystem::path& png, std::string& error);

}  // namespace engine
