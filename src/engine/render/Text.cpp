// The installed font service and the fallback text estimate.
#include "engine/render/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
std::shared_ptr<FontService>& Service() {
    static std::shared_ptr<FontService> service;
    return service;
}
}  // namespace

void FontService::Install(std::shared_ptr<FontService> service) {
    Service() = std::move(service);
}

FontService* FontService::current() {
    return Service().get();
}

Vector2 FontService::MeasureText(std::string_view utf8, float sizePx, float wrapWidthPx) {
    if (FontService* s = current()) return s->Measure(utf8, sizePx, wrapWidthPx);
    return EstimateTextSize(utf8, sizePx, wrapWidthPx);
}

Vector2 EstimateTextSize(std::string_view utf8, float sizePx, float wrapWidthPx) {
    if (utf8.empty() || !(sizePx > 0)) return {};
    const float advance = 0.55f * sizePx;  // pixels per character, a typical sans-serif average
    int lines = 1, column = 0, widest = 0;
    const int perLine =
        wrapWidthPx > 0 ? std::max(1, static_cast<int>(std::floor(wrapWidthPx / advance))) : 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto ch = static_cast<unsigned char>(utf8[i]);
        if ((ch & 0xC0) == 0x80) continue;  // continuation byte of a multi-byte character
        if (ch == '\n') {
            ++lines, column = 0;
            continue;
        }
        if (perLine > 0 && column == perLine) ++lines, column = 0;
        widest = std::max(widest, ++column);
    }
    return {static_cast<float>(widest) * advance, static_cast<float>(lines) * 1.2f * sizePx};
}

}  // namespace engine
