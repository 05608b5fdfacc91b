// CPU rasteriser: affine textured quads with bilinear sampling, anti-aliased thick polylines and
// pre-rendered text, blended source-over with per-pixel mask and clip tests.
#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace engine {
namespace {

struct Premul {
    float r, g, b, a;
};

// Source-over of a premultiplied colour onto a straight-alpha pixel.
inline void Blend(std::uint8_t* dst, Premul s) {
    if (s.a <= 0.0f) return;
    const float da = dst[3] / 255.0f;
    const float keep = da * (1.0f - s.a);
    const float outA = s.a + keep;
    if (outA <= 0.0f) return;
    const float inv = 1.0f / outA;
    dst[0] = static_cast<std::uint8_t>(
        std::clamp((s.r + dst[0] / 255.0f * keep) * inv, 0.0f, 1.0f) * 255.0f + 0.5f);
    dst[1] = static_cast<std::uint8_t>(
        std::clamp((s.g + dst[1] / 255.0f * keep) * inv, 0.0f, 1.0f) * 255.0f + 0.5f);
    dst[2] = static_cast<std::uint8_t>(
        std::clamp((s.b + dst[2] / 255.0f * keep) * inv, 0.0f, 1.0f) * 255.0f + 0.5f);
    dst[3] = static_cast<std::uint8_t>(std::clamp(outA, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Pixel bounds [x0, x1) x [y0, y1) in raster rows (top first).
struct PixelBox {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

PixelBox ScreenBoxToRows(float minX, float minY, float maxX, float maxY, int w, int h) {
    PixelBox b;
    b.x0 = std::max(0, static_cast<int>(std::floor(minX)));
    b.x1 = std::min(w, static_cast<int>(std::ceil(maxX)));
    b.y0 = std::max(0, static_cast<int>(std::floor(static_cast<float>(h) - maxY)));
    b.y1 = std::min(h, static_cast<int>(std::ceil(static_cast<float>(h) - minY)));
    return b;
}

PixelBox Intersect(PixelBox a, PixelBox b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Per-command mask and clip state.
class PixelGate {
  public:
    PixelGate(const DrawList& list, const DrawCommand& c, int w, int h) : height_(h) {
        box_ = {0, 0, w, h};
        if (c.clip >= 0 && static_cast<size_t>(c.clip) < list.clips().size()) {
            const Rect& r = list.clips()[static_cast<size_t>(c.clip)];
            box_ = Intersect(box_, ScreenBoxToRows(r.xMin(), r.yMin(), r.xMax(), r.yMax(), w, h));
        }
        mode_ = c.mask;
        if (mode_ != MaskInteraction::None) coverage_ = MaskCoverage(list, c.maskGroup);
    }
    const PixelBox& box() const { return box_; }
    // Nothing can show: inside-mask drawing with no mask at all.
    bool hidesAll() const {
        return mode_ == MaskInteraction::VisibleInsideMask && coverage_.empty();
    }
    bool Passes(int px, int py) const {
        if (mode_ == MaskInteraction::None) return true;
        const Vector2 s{static_cast<float>(px) + 0.5f, static_cast<float>(height_ - py) - 0.5f};
        const bool covered = coverage_.Covers(s);
        return mode_ == MaskInteraction::VisibleInsideMask ? covered : !covered;
    }

  private:
    PixelBox box_;
    int height_;
    MaskInteraction mode_;
    MaskCoverage coverage_;
};

// Bilinear sample (premultiplied) of `img` at texture pixel coordinates, clamped to `lim`.
inline Premul Sample(const Image& img, float tx, float ty, float limX0, float limY0, float limX1,
                     float limY1) {
    float fx = std::clamp(tx - 0.5f, limX0, limX1);
    float fy = std::clamp(ty - 0.5f, limY0, limY1);
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
    const int x1 = std::min(x0 + 1, static_cast<int>(limX1)),
              y1 = std::min(y0 + 1, static_cast<int>(limY1));
    Premul out{0, 0, 0, 0};
    auto add = [&](int x, int y, float wgt) {
        if (wgt <= 0) return;
        const std::uint8_t* p = img.at(x, y);
        const float a = p[3] / 255.0f * wgt;
        out.r += p[0] / 255.0f * a, out.g += p[1] / 255.0f * a, out.b += p[2] / 255.0f * a;
        out.a += a;
    };
    add(x0, y0, (1 - ax) * (1 - ay));
    add(x1, y0, ax * (1 - ay));
    add(x0, y1, (1 - ax) * ay);
    add(x1, y1, ax * ay);
    return out;
}

void DrawQuad(const DrawList& list, const DrawCommand& c, Image& target) {
    PixelGate gate(list, c, target.width, target.height);
    if (gate.hidesAll()) return;
    const Affine2 t = list.ToScreen(c);
    Affine2 inv;
    if (!t.Invert(inv)) return;
    const Vector2 p[4] = {t.Apply({0, 0}), t.Apply({1, 0}), t.Apply({0, 1}), t.Apply({1, 1})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vector2& q : p) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    const PixelBox box =
        Intersect(gate.box(), ScreenBoxToRows(minX, minY, maxX, maxY, target.width, target.height));
    if (box.empty()) return;

    const Image& img = Textures::Pixels(c.texture);
    // The sampled area, clamped to the image so a bad rectangle cannot read outside it.
    const float rx0 = std::min(c.uv.x, c.uv.x + c.uv.width),
                rx1 = std::max(c.uv.x, c.uv.x + c.uv.width);
    const float ry0 = std::min(c.uv.y, c.uv.y + c.uv.height),
                ry1 = std::max(c.uv.y, c.uv.y + c.uv.height);
    const float limX0 = std::clamp(rx0, 0.0f, static_cast<float>(img.width - 1));
    const float limX1 = std::clamp(rx1 - 1.0f, limX0, static_cast<float>(img.width - 1));
    const float limY0 = std::clamp(ry0, 0.0f, static_cast<float>(img.height - 1));
    const float limY1 = std::clamp(ry1 - 1.0f, limY0, static_cast<float>(img.height - 1));
    const float tr = c.tint.r, tg = c.tint.g, tb = c.tint.b, ta = c.tint.a;
    if (ta <= 0) return;

    const float h = static_cast<float>(target.height);
    for (int py = box.y0; py < box.y1; ++py) {
        const Vector2 start{static_cast<float>(box.x0) + 0.5f, h - (static_cast<float>(py) + 0.5f)};
        Vector2 l = inv.Apply(start);
        for (int px = box.x0; px < box.x1; ++px, l.x += inv.a, l.y += inv.b) {
            if (l.x < 0 || l.x >= 1 || l.y < 0 || l.y >= 1) continue;
            if (!gate.Passes(px, py)) continue;
            const float tx = c.uv.x + l.x * c.uv.width;
            const float ty = c.uv.y + (1.0f - l.y) * c.uv.height;
            Premul s = Sample(img, tx, ty, limX0, limY0, limX1, limY1);
            s.r *= tr * ta, s.g *= tg * ta, s.b *= tb * ta, s.a *= ta;
            Blend(target.at(px, py), s);
        }
    }
}

void DrawLine(const DrawList& list, const DrawCommand& c, Image& target) {
    if (c.payload >= list.lines().size()) return;
    const LineRun& run = list.lines()[c.payload];
    if (run.pointCount < 2 || run.firstPoint + run.pointCount > list.linePoints().size()) return;
    PixelGate gate(list, c, target.width, target.height);
    if (gate.hidesAll()) return;
    const Affine2 t = list.ToScreen(c.space);
    const float widthScale = t.lengthScale();
    const float h = static_cast<float>(target.height);

    // Points in raster space (y down), with the running length for width and colour.
    std::vector<Vector2> pts;
    for (std::uint32_t i = 0; i < run.pointCount; ++i) {
        const Vector2 s = t.Apply(list.linePoints()[run.firstPoint + i]);
        pts.push_back({s.x, h - s.y});
    }
    if (run.loop) pts.push_back(pts.front());
    std::vector<float> along(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + Vector2::Distance(pts[i - 1], pts[i]);
    const float total = along.back();
    const float maxHalf = std::max(run.startWidth, run.endWidth) * widthScale * 0.5f + 1.0f;

    float minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
    for (const Vector2& q : pts) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    PixelBox box{std::max(0, static_cast<int>(std::floor(minX - maxHalf))),
                 std::max(0, static_cast<int>(std::floor(minY - maxHalf))),
                 std::min(target.width, static_cast<int>(std::ceil(maxX + maxHalf))),
                 std::min(target.height, static_cast<int>(std::ceil(maxY + maxHalf)))};
    box = Intersect(box, gate.box());
    if (box.empty()) return;

    // Best coverage per pixel over all segments, so joints are not blended twice.
    const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    std::vector<float> cover(static_cast<size_t>(bw) * bh, 0.0f), param(cover.size(), 0.0f);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vector2 a = pts[i], b = pts[i + 1];
        const Vector2 ab = b - a;
        const float len2 = ab.sqrMagnitude();
        const int sx0 =
            std::max(box.x0, static_cast<int>(std::floor(std::min(a.x, b.x) - maxHalf)));
        const int sx1 = std::min(box.x1, static_cast<int>(std::ceil(std::max(a.x, b.x) + maxHalf)));
        const int sy0 =
            std::max(box.y0, static_cast<int>(std::floor(std::min(a.y, b.y) - maxHalf)));
        const int sy1 = std::min(box.y1, static_cast<int>(std::ceil(std::max(a.y, b.y) + maxHalf)));
        for (int py = sy0; py < sy1; ++py)
            for (int px = sx0; px < sx1; ++px) {
                const Vector2 q{static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f};
                const float s =
                    len2 > 0 ? std::clamp(Vector2::Dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                const float d = Vector2::Distance(q, a + ab * s);
                const float u =
                    total > 0 ? (along[i] + s * (along[i + 1] - along[i])) / total : 0.0f;
                const float half = Mathf::Lerp(run.startWidth, run.endWidth, u) * widthScale * 0.5f;
                const float cov = std::clamp(half + 0.5f - d, 0.0f, 1.0f);
                const size_t k = static_cast<size_t>(py - box.y0) * bw + (px - box.x0);
                if (cov > cover[k]) cover[k] = cov, param[k] = u;
            }
    }
    for (int py = box.y0; py < box.y1; ++py)
        for (int px = box.x0; px < box.x1; ++px) {
            const size_t k = static_cast<size_t>(py - box.y0) * bw + (px - box.x0);
            if (cover[k] <= 0 || !gate.Passes(px, py)) continue;
            const Color col = Color::Lerp(run.startColor, run.endColor, param[k]);
            const float a = col.a * cover[k];
            Blend(target.at(px, py), {col.r * a, col.g * a, col.b * a, a});
        }
}

}  // namespace

const Image* SoftwareRaster::TextImage(const TextRun& run, float sizePx, float wrapPx) {
    FontService* fonts = FontService::current();
    if (!fonts || run.utf8.empty() || !(sizePx >= 1)) return nullptr;
    std::string key = run.utf8;
    key += '\x1f' + std::to_string(static_cast<int>(std::lround(sizePx))) + '/' +
           std::to_string(static_cast<int>(std::lround(wrapPx))) + '/' +
           std::to_string(static_cast<int>(run.align));
    auto it = textCache_.find(key);
    if (it == textCache_.end()) {
        CachedText entry;
        if (!fonts->Rasterize(run.utf8, sizePx, wrapPx, run.align, entry.image)) entry.image = {};
        it = textCache_.emplace(std::move(key), std::move(entry)).first;
    }
    it->second.lastUse = drawCount_;
    return it->second.image.empty() ? nullptr : &it->second.image;
}

void SoftwareRaster::Draw(const DrawList& list, Image& target) {
    ++drawCount_;
    const Color bg = list.clearColor();
    target = Image::Filled(std::max(list.width(), 1), std::max(list.height(), 1),
                           {bg.r, bg.g, bg.b, 1.0f});
    // Sprites not decoded yet decode together rather than one by one as the loop meets them.
    const std::span<const DrawCommand> shown =
        std::span(list.commands()).subspan(list.FirstVisible());
    textures_.clear();
    for (const DrawCommand& c : shown)
        if (c.kind == CommandKind::Quad && (textures_.empty() || textures_.back() != c.texture))
            textures_.push_back(c.texture);
    Textures::DecodeAhead(textures_);
    for (const DrawCommand& c : shown) {
        switch (c.kind) {
            case CommandKind::Quad:
                DrawQuad(list, c, target);
                break;
            case CommandKind::Line:
                DrawLine(list, c, target);
                break;
            case CommandKind::Text: {
                if (c.payload >= list.texts().size()) break;
                const TextRun& run = list.texts()[c.payload];
                const Affine2 t = list.ToScreen(c.space);
                const Vector2 a = t.Apply(run.box.min()), b = t.Apply(run.box.max());
                const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
                const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
                const float scale = t.lengthScale();
                const Image* img = TextImage(run, run.fontSize * scale, run.wrap ? x1 - x0 : 0);
                if (!img) break;
                const float w = static_cast<float>(img->width),
                            hgt = static_cast<float>(img->height);
                float left = x0;
                if (run.align == HorizontalAlign::Center) left = (x0 + x1 - w) * 0.5f;
                if (run.align == HorizontalAlign::Right) left = x1 - w;
                float top = y1;  // screen y of the text's top edge
                if (run.verticalAlign == VerticalAlign::Middle) top = (y0 + y1 + hgt) * 0.5f;
                if (run.verticalAlign == VerticalAlign::Bottom) top = y0 + hgt;
                // The text image is drawn one texel per pixel.
                PixelGate gate(list, c, target.width, target.height);
                if (gate.hidesAll()) break;
                const int ox = static_cast<int>(std::lround(left));
                const int oy =
                    static_cast<int>(std::lround(static_cast<float>(target.height) - top));
                const PixelBox box =
                    Intersect(gate.box(), {ox, oy, ox + img->width, oy + img->height});
                const Color col = c.tint;
                for (int py = box.y0; py < box.y1; ++py)
                    for (int px = box.x0; px < box.x1; ++px) {
                        const float cov = img->at(px - ox, py - oy)[3] / 255.0f * col.a;
                        if (cov <= 0 || !gate.Passes(px, py)) continue;
                        Blend(target.at(px, py), {col.r * cov, col.g * cov, col.b * cov, cov});
                    }
                break;
            }
        }
    }
    // Drop text images that have not been drawn for a while.
    std::erase_if(textCache_, [&](const auto& kv) { return drawCount_ - kv.second.lastUse > 120; });
}

}  // namespace engine
