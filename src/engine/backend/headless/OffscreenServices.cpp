// PNG decoding/encoding through SDL2_image and text through SDL2_ttf, without a video device.
#include "engine/backend/headless/OffscreenServices.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The game's font: Comfortaa Bold (fonts-comfortaa), rounded and friendly, with Latin and
// Vietnamese; DejaVu Sans (fonts-dejavu-core) when it is not installed.
constexpr const char* kFontPaths[] = {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
// Comfortaa's Cyrillic has Latin-looking shapes (its "кг" reads as "kz"), so Cyrillic text is
// set in PT Sans Bold (fonts-paratype), drawn for Russian; the game's font when it is missing.
constexpr const char* kCyrillicFontPaths[] = {"/usr/share/fonts/truetype/paratype/PTS75F.ttf",
                                              kFontPaths[0], kFontPaths[1]};

// Whether UTF-8 text holds a Cyrillic letter (U+0400..U+04FF: lead bytes 0xD0..0xD3).
bool HasCyrillic(std::string_view utf8) {
    for (unsigned char c : utf8)
        if (c >= 0xD0 && c <= 0xD3) return true;
    return false;
}

// Copies any SDL surface into an RGBA image.
bool SurfaceToImage(SDL_Surface* src, Image& out, std::string& error) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            &out.rgba[static_cast<size_t>(y) * rgba->w * 4],
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

class SdlImageCodec final : public ImageCodec {
  public:
    SdlImageCodec() { IMG_Init(IMG_INIT_PNG); }
    ~SdlImageCodec() override { IMG_Quit(); }

    bool Decode(const std::filesystem::path& path, Image& out, std::string& error) override {
        SDL_Surface* s = IMG_Load(path.string().c_str());
        if (!s) {
            error = IMG_GetError();
            return false;
        }
        const bool ok = SurfaceToImage(s, out, error);
        SDL_FreeSurface(s);
        return ok;
    }

    bool WritePng(const std::filesystem::path& path, const Image& image,
                  std::string& error) override {
        if (image.empty()) {
            error = "the image is empty";
            return false;
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
            image.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) {
            error = SDL_GetError();
            return false;
        }
        const int rc = IMG_SavePNG(s, path.string().c_str());
        SDL_FreeSurface(s);
        if (rc != 0) {
            error = IMG_GetError();
            return false;
        }
        return true;
    }
};

class SdlFontService final : public FontService {
  public:
    SdlFontService() {
        if (TTF_Init() != 0) {
            Log::Warning(std::string("[Text] cannot start SDL_ttf: ") + TTF_GetError() +
                         "; text is not drawn");
            return;
        }
        ready_ = true;
    }
    ~SdlFontService() override {
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (ready_) TTF_Quit();
    }

    Vector2 Measure(std::string_view utf8, float sizePx, float wrapWidthPx) override {
        TTF_Font* font = FontFor(sizePx, HasCyrillic(utf8));
        if (!font) return EstimateTextSize(utf8, sizePx, wrapWidthPx);
        if (utf8.empty()) return {};
        const std::string text(utf8);
        if (wrapWidthPx <= 0 && text.find('\n') == std::string::npos) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0)
                return {static_cast<float>(w), static_cast<float>(h)};
        }
        // Wrapped sizes come from the wrapped rendering itself, so they always agree with it.
        SDL_Surface* s = Render(font, text, wrapWidthPx);
        if (!s) return {};
        Vector2 size{static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
        return size;
    }

    bool Rasterize(std::string_view utf8, float sizePx, float wrapWidthPx, HorizontalAlign align,
                   Image& out) override {
        TTF_Font* font = FontFor(sizePx, HasCyrillic(utf8));
        if (!font || utf8.empty()) return false;
        TTF_SetFontWrappedAlign(font, align == HorizontalAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : align == HorizontalAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_LEFT);
        SDL_Surface* s = Render(font, std::string(utf8), wrapWidthPx);
        if (!s) return false;
        std::string error;
        const bool ok = SurfaceToImage(s, out, error);
        SDL_FreeSurface(s);
        return ok;
    }

  private:
    SDL_Surface* Render(TTF_Font* font, const std::string& text, float wrapWidthPx) {
        const SDL_Color white{255, 255, 255, 255};
        const auto wrap = static_cast<Uint32>(std::max(0.0f, std::floor(wrapWidthPx)));
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrap);
        if (!s && !warnedRender_) {
            warnedRender_ = true;
            Log::Warning(std::string("[Text] cannot render text: ") + TTF_GetError());
        }
        return s;
    }

    TTF_Font* FontFor(float sizePx, bool cyrillic) {
        if (!ready_ || !(sizePx >= 1)) return nullptr;
        const int size = std::min(static_cast<int>(std::lround(sizePx)), 512);
        const std::pair<bool, int> key{cyrillic, size};
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = nullptr;
        if (cyrillic) {
            for (const char* path : kCyrillicFontPaths)
                if ((font = TTF_OpenFont(path, size))) break;
            fonts_[key] = font;
            return font;
        }
        for (const char* path : kFontPaths)
            if ((font = TTF_OpenFont(path, size))) break;
        if (!font && !warnedFont_) {
            warnedFont_ = true;
            Log::Warning(std::string("[Text] cannot open the font ") + kFontPaths[0] + " (" +
                         TTF_GetError() + "); install fonts-comfortaa. Text is not drawn");
        }
        fonts_[key] = font;
        return font;
    }

    bool ready_ = false;
    bool warnedFont_ = false, warnedRender_ = false;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;  // (Cyrillic face, size) -> font
};

}  // namespace

std::shared_ptr<ImageCodec> MakeSdlImageCodec() {
    return std::make_shared<SdlImageCodec>();
}

std::shared_ptr<FontService> MakeSdlFontService() {
    return std::make_shared<SdlFontService>();
}

}  // namespace engine
