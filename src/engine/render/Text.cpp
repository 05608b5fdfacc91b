// The installed font service and the fallback text estimate.
#include "engine/render/Text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {
namespace {
std::shared_ptr<FontService>& Service() {
    static std::shared_ptr<FontService> service;
    return service;
}

// Measuring can mean shaping and rendering the text (wrapped text is measured by wrapping it),
// and layout asks for the same text at the same size again and again: every label on every
// layout pass, best fit at each size it tries, and the same words across labels. Answers are
// kept per installed service; a service gives the same size for the same question.
class MeasureCache {
  public:
    struct Key {
        std::string text;
        float size = 0, wrap = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            std::uint32_t size = 0, wrap = 0;
            std::memcpy(&size, &k.size, sizeof size);
            std::memcpy(&wrap, &k.wrap, sizeof wrap);
            const size_t h = std::hash<std::string>()(k.text);
            return h ^ (static_cast<size_t>(size) * 0x9E3779B97F4A7C15ull) ^
                   (static_cast<size_t>(wrap) << 1);
        }
    };

    Vector2 Measure(FontService& service, std::string_view utf8, float sizePx, float wrapPx) {
        std::lock_guard<std::mutex> lock(mutex_);
        key_.text.assign(utf8);
        key_.size = sizePx;
        key_.wrap = wrapPx > 0 ? wrapPx : 0;
        if (auto it = sizes_.find(key_); it != sizes_.end()) return it->second;
        const Vector2 size = service.Measure(utf8, sizePx, wrapPx);
        // A bound on memory for long runs: all the texts of a few screens fit many times over.
        if (sizes_.size() >= kMaxEntries) sizes_.clear();
        sizes_.emplace(key_, size);
        return size;
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        sizes_.clear();
    }

  private:
    static constexpr size_t kMaxEntries = 16384;
    std::mutex mutex_;
    Key key_;  // reused for lookups, so a hit allocates nothing once the text fits
    std::unordered_map<Key, Vector2, KeyHash> sizes_;
};

MeasureCache& Cache() {
    static MeasureCache cache;
    return cache;
}

std::atomic<unsigned>& Generation() {
    static std::atomic<unsigned> generation{1};
    return generation;
}
}  // namespace

void FontService::Install(std::shared_ptr<FontService> service) {
    Cache().Clear();  // another service may measure differently
    Service() = std::move(service);
    ++Generation();
}

void FontService::FontsChanged() {
    Cache().Clear();
    ++Generation();
}

unsigned FontService::generation() {
    return Generation().load();
}

FontService* FontService::current() {
    return Service().get();
}

Vector2 FontService::MeasureText(std::string_view utf8, float sizePx, float wrapWidthPx) {
    if (FontService* s = current()) return Cache().Measure(*s, utf8, sizePx, wrapWidthPx);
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
