// Text through SDL2_ttf, without a video device.
#include "engine/backend/headless/OffscreenServices.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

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

// The code points of UTF-8 text (a broken sequence gives U+FFFD and moves on a byte).
std::vector<std::uint32_t> CodePoints(std::string_view utf8) {
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int extra = c < 0x80         ? 0
                          : (c >> 5) == 6  ? 1
                          : (c >> 4) == 14 ? 2
                          : (c >> 3) == 30 ? 3
                                           : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            ok = ok && (cc & 0xC0) == 0x80;
            cp = cp << 6 | (cc & 0x3Fu);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

// Vietnamese letters with two marks (U+1EA0..U+1EF9: "Ấ", "ễ", "Ữ") stand taller than the
// font's ascent, so wrapped lines spaced by the font's own line height touch the line above.
bool IsStackedVietnamese(std::uint32_t cp) {
    return cp >= 0x1EA0 && cp <= 0x1EF9;
}

// Big-endian reads and writes in a font file.
int ReadU16(const std::vector<unsigned char>& b, size_t at) {
    return at + 2 <= b.size() ? b[at] << 8 | b[at + 1] : 0;
}
std::uint32_t ReadU32(const std::vector<unsigned char>& b, size_t at) {
    return at + 4 <= b.size() ? std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
                                    std::uint32_t(b[at + 2]) << 8 | b[at + 3]
                              : 0;
}
int ReadS16(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadU16(b, at)));
}
void WriteS16(std::vector<unsigned char>& b, size_t at, int v) {
    if (at + 2 > b.size()) return;
    b[at] = static_cast<unsigned char>(static_cast<std::uint16_t>(v) >> 8);
    b[at + 1] = static_cast<unsigned char>(static_cast<std::uint16_t>(v) & 0xFF);
}

// Where a table starts in a TrueType/OpenType file, 0 when it has none.
size_t FindTable(const std::vector<unsigned char>& b, const char tag[4]) {
    const int tables = ReadU16(b, 4);
    for (int i = 0; i < tables; ++i) {
        const size_t record = 12 + 16 * static_cast<size_t>(i);
        if (record + 16 > b.size()) break;
        if (std::memcmp(&b[record], tag, 4) == 0) return ReadU32(b, record + 8);
    }
    return 0;
}

// A copy of the font whose ascent is `ascent` font units (line height grows by as much), for
// both places a font keeps it: the horizontal header and the OS/2 typographic ascender, which
// FreeType reads when the font asks for typographic metrics.
std::vector<unsigned char> WithAscent(std::vector<unsigned char> font, int ascent) {
    if (size_t hhea = FindTable(font, "hhea"); hhea && hhea + 10 <= font.size())
        WriteS16(font, hhea + 4, std::max(ReadS16(font, hhea + 4), ascent));
    if (size_t os2 = FindTable(font, "OS/2"); os2 && os2 + 72 <= font.size())
        WriteS16(font, os2 + 68, std::max(ReadS16(font, os2 + 68), ascent));
    return font;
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
        if (unitFont_) TTF_CloseFont(unitFont_);
        if (ready_) TTF_Quit();
    }

    Vector2 Measure(std::string_view utf8, float sizePx, float wrapWidthPx) override {
        TTF_Font* font = FontFor(sizePx, utf8);
        if (!font) return EstimateTextSize(utf8, sizePx, wrapWidthPx);
        if (utf8.empty()) return {};
        const std::string text(utf8);
        if (text.find('\n') == std::string::npos) {
            // One line that fits the wrap width is laid out as it is: the wrapped rendering is
            // exactly its unwrapped size, so it needs no rendering to be measured.
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 &&
                (wrapWidthPx <= 0 || w <= WrapPixels(wrapWidthPx)))
                return {static_cast<float>(w), static_cast<float>(h)};
        }
        // Other wrapped sizes come from the wrapped rendering itself, so they always agree
        // with it.
        SDL_Surface* s = Render(font, text, wrapWidthPx);
        if (!s) return {};
        Vector2 size{static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
        return size;
    }

    bool Rasterize(std::string_view utf8, float sizePx, float wrapWidthPx, HorizontalAlign align,
                   Image& out) override {
        TTF_Font* font = FontFor(sizePx, utf8);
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
    // The whole-pixel line width SDL_ttf wraps at (0: only at line breaks).
    static int WrapPixels(float wrapWidthPx) {
        return static_cast<int>(std::clamp(std::floor(wrapWidthPx), 0.0f, 1.0e6f));
    }

    SDL_Surface* Render(TTF_Font* font, const std::string& text, float wrapWidthPx) {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
            font, text.c_str(), white, static_cast<Uint32>(WrapPixels(wrapWidthPx)));
        if (!s && !warnedRender_) {
            warnedRender_ = true;
            Log::Warning(std::string("[Text] cannot render text: ") + TTF_GetError());
        }
        return s;
    }

    // The font for `utf8` at `sizePx`: PT Sans for Cyrillic, else the game's font, with room
    // above each line for the tallest stacked Vietnamese letter the text has.
    TTF_Font* FontFor(float sizePx, std::string_view utf8) {
        if (!ready_ || !(sizePx >= 1)) return nullptr;
        const int size = std::min(static_cast<int>(std::lround(sizePx)), 512);
        const bool cyrillic = HasCyrillic(utf8);
        const int ascent = cyrillic ? 0 : AscentFor(utf8);
        const Key key{cyrillic, ascent, size};
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = nullptr;
        if (cyrillic) {
            for (const char* path : kCyrillicFontPaths)
                if ((font = OpenFromMemory(FileBytes(path), size))) break;
        } else if (ascent > 0) {
            font = OpenFromMemory(TallFontFile(ascent), size);
        } else {
            for (const char* path : kFontPaths)
                if ((font = OpenFromMemory(FileBytes(path), size))) break;
        }
        if (!font && !cyrillic && !warnedFont_) {
            warnedFont_ = true;
            Log::Warning(std::string("[Text] cannot open the font ") + kFontPaths[0] + " (" +
                         TTF_GetError() + "); install fonts-comfortaa. Text is not drawn");
        }
        // Unhinted outlines: the grid-fitting programs in the font cost a third of the start-up's
        // text measuring, and at the sizes the game draws its letters look the same without.
        if (font) TTF_SetFontHinting(font, TTF_HINTING_NONE);
        fonts_[key] = font;
        return font;
    }

    // A font file's bytes, read once (empty when it cannot be read): every size opens from
    // memory, since FreeType reads a file through SDL's streams in many small reads and each size
    // would read it again.
    const std::vector<unsigned char>& FileBytes(const char* path) {
        auto [it, added] = files_.try_emplace(path);
        if (added) {
            if (FileValue<Bytes> read = ReadFileBytes(path); read.ok())
                it->second = std::move(read.value);
        }
        return it->second;
    }

    static TTF_Font* OpenFromMemory(const std::vector<unsigned char>& bytes, int size) {
        if (bytes.empty()) return nullptr;
        return TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                              size);
    }

    // 0 when the game's font's own ascent covers every letter of `utf8`; else the ascent in font
    // units that covers its tallest stacked Vietnamese letter (rounded up to a 1/50 em step, so
    // texts share a few fonts).
    int AscentFor(std::string_view utf8) {
        bool stacked = false;
        for (unsigned char c : utf8)
            stacked = stacked || c == 0xE1;  // the lead byte of U+1000..U+1FFF
        if (!stacked || !UnitFont()) return 0;
        int tallest = 0;
        for (std::uint32_t cp : CodePoints(utf8)) {
            if (!IsStackedVietnamese(cp)) continue;
            auto [it, added] = glyphTops_.try_emplace(cp, 0);
            if (added) {
                int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
                if (TTF_GlyphMetrics32(unitFont_, cp, &minX, &maxX, &minY, &maxY, &advance) == 0)
                    it->second = maxY;
            }
            tallest = std::max(tallest, it->second);
        }
        if (tallest <= unitAscent_) return 0;
        const int step = std::max(1, unitsPerEm_ / 50);
        return (tallest + step - 1) / step * step;
    }

    // The game's font opened at one pixel per font unit, for glyph heights in font units.
    TTF_Font* UnitFont() {
        if (unitFontTried_) return unitFont_;
        unitFontTried_ = true;
        for (const char* path : kFontPaths) {
            const std::vector<unsigned char>& bytes = FileBytes(path);
            const size_t head = FindTable(bytes, "head");
            unitsPerEm_ = head ? ReadU16(bytes, head + 18) : 0;
            if (unitsPerEm_ < 16 || unitsPerEm_ > 16384) continue;
            unitFont_ = OpenFromMemory(bytes, unitsPerEm_);
            if (unitFont_) {
                fontFile_ = &bytes;
                break;
            }
        }
        if (unitFont_) unitAscent_ = TTF_FontAscent(unitFont_);
        return unitFont_;
    }

    // The game's font file with its ascent raised to `ascent` units (kept while fonts use it).
    const std::vector<unsigned char>& TallFontFile(int ascent) {
        auto it = tallFiles_.find(ascent);
        if (it == tallFiles_.end())
            it = tallFiles_.emplace(ascent, WithAscent(*fontFile_, ascent)).first;
        return it->second;
    }

    struct Key {
        bool cyrillic;
        int ascent;  // font units, 0 for the font's own
        int size;
        bool operator<(const Key& o) const {
            return std::tie(cyrillic, ascent, size) < std::tie(o.cyrillic, o.ascent, o.size);
        }
    };

    bool ready_ = false;
    bool warnedFont_ = false, warnedRender_ = false;
    std::map<Key, TTF_Font*> fonts_;
    std::map<std::string, std::vector<unsigned char>, std::less<>>
        files_;  // by path; fonts read these
    // Glyph heights for the stacked letters' line spacing.
    bool unitFontTried_ = false;
    TTF_Font* unitFont_ = nullptr;
    int unitsPerEm_ = 0, unitAscent_ = 0;
    const std::vector<unsigned char>* fontFile_ = nullptr;  // the unit font's file, in files_
    std::map<int, std::vector<unsigned char>> tallFiles_;   // by ascent; fonts read from these
    std::unordered_map<std::uint32_t, int> glyphTops_;      // code point -> top, font units
};

}  // namespace

std::shared_ptr<FontService> MakeSdlFontService() {
    return std::make_shared<SdlFontService>();
}

}  // namespace engine
