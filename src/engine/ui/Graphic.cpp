// Graphic, UIImage and Text: draw commands, hit areas and natural sizes.
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Text.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// Canvas units per sprite pixel: sprites at 100 pixels per unit show one unit per texel.
constexpr float kReferencePixelsPerUnit = 100.0f;

// The unit square mapped onto `r` (element space) and then to the screen.
Affine2 QuadFor(const Affine2& toScreen, const Rect& r) {
    return toScreen * Affine2{r.width, 0, 0, r.height, r.x, r.y};
}

// Width of the widest word (runs between spaces and line breaks) on one line at `size`.
float WidestWord(const std::string& text, float size) {
    float widest = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find_first_of(" \n", start), text.size());
        if (end > start)
            widest = std::max(
                widest,
                FontService::MeasureText(std::string_view(text).substr(start, end - start), size, 0)
                    .x);
        start = end + 1;
    }
    return widest;
}

// Screen-space bounding box of an element-space rectangle.
Rect ScreenBounds(const Affine2& toScreen, const Rect& r) {
    const Vector2 p[4] = {
        toScreen.Apply({r.xMin(), r.yMin()}), toScreen.Apply({r.xMin(), r.yMax()}),
        toScreen.Apply({r.xMax(), r.yMax()}), toScreen.Apply({r.xMax(), r.yMin()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace

// --- Graphic ----------------------------------------------------------------------------------

void Graphic::Fields(FieldList<Graphic>& f) {
    f.Add("color", &Graphic::color)
        .Add("raycastTarget", &Graphic::raycastTarget)
        .Add("touchMargin", &Graphic::touchMargin);
}

void Graphic::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * tint_;
    c.a *= groupAlpha;
    return c;
}

Canvas* Graphic::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

bool Graphic::HitsLocal(Vector2 local) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return false;
    const Rect r = rt->rect();
    const float m = std::max(0.0f, touchMargin);
    return Rect(r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m).Contains(local);
}

// --- UIImage ------------------------------------------------------------------------------------

void SliceBorder::Fields(FieldList<SliceBorder>& f) {
    f.Add("left", &SliceBorder::left)
        .Add("bottom", &SliceBorder::bottom)
        .Add("right", &SliceBorder::right)
        .Add("top", &SliceBorder::top);
}

void UIImage::Fields(FieldList<UIImage>& f) {
    f.Inherit<Graphic>()
        .Add("sprite", &UIImage::sprite)
        .Add("imageType", &UIImage::type)
        .Add("preserveAspect", &UIImage::preserveAspect)
        .Add("border", &UIImage::border)
        .Add("pixelsPerUnitMultiplier", &UIImage::pixelsPerUnitMultiplier)
        .Add("fillMethod", &UIImage::fillMethod)
        .Add("fillOrigin", &UIImage::fillOrigin)
        .Add("fillAmount", &UIImage::fillAmount);
}

PW_REGISTER_COMPONENT_AS(UIImage, "Image");

const Sprite* UIImage::loadedSprite() const {
    if (sprite.empty()) return nullptr;
    const std::uint32_t gen = SpriteRegistry::generation();
    if (!cached_ || cachedGeneration_ != gen || cachedId_ != sprite.id) {
        cached_ = SpriteRegistry::Get(sprite);
        cachedId_ = sprite.id;
        cachedGeneration_ = gen;
    }
    return cached_;
}

Vector2 UIImage::PreferredSize() const {
    const Sprite* s = loadedSprite();
    if (!s) return {};
    const float k = kReferencePixelsPerUnit / std::max(s->pixelsPerUnit, 1e-3f);
    return {s->rect.width * k, s->rect.height * k};
}

void UIImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !loadedSprite()) return;
    const Vector2 size = PreferredSize();
    rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
    rt->SetSizeDelta(size);
}

void UIImage::Populate(DrawList& list, const DrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    if (!(r.width > 0) || !(r.height > 0)) return;
    const Color c = DrawColor(ctx.alpha);
    if (c.a <= 0) return;
    const Sprite* s = loadedSprite();
    const TextureId tex = s ? s->texture : Textures::kWhite;
    const Rect uv = s ? s->rect : Rect{0, 0, 1, 1};

    auto push = [&](const Rect& local, const Rect& uvPixels) {
        if (!(local.width > 0) || !(local.height > 0)) return;
        DrawCommand& cmd =
            list.PushQuad(tex, QuadFor(ctx.toScreen, local), uvPixels, c, DrawSpace::Screen);
        cmd.clip = ctx.clip;
    };

    if (type == Type::Sliced && s) {
        const float k = kReferencePixelsPerUnit / std::max(s->pixelsPerUnit, 1e-3f) /
                        std::max(pixelsPerUnitMultiplier, 1e-3f);
        float l = border.left * k, rr = border.right * k, b = border.bottom * k, t = border.top * k;
        // Borders that do not fit shrink together.
        if (l + rr > r.width && l + rr > 0) {
            const float f = r.width / (l + rr);
            l *= f, rr *= f;
        }
        if (b + t > r.height && b + t > 0) {
            const float f = r.height / (b + t);
            b *= f, t *= f;
        }
        float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
        // Pieces meet on whole screen pixels, so no pixel falls between two of them.
        const Affine2& m = ctx.toScreen;
        if (m.b == 0 && m.c == 0 && m.a != 0 && m.d != 0) {
            for (float& x : xs)
                x = (std::round(m.a * x + m.tx) - m.tx) / m.a;
            for (float& y : ys)
                y = (std::round(m.d * y + m.ty) - m.ty) / m.d;
        }
        // Texture columns and rows (rows counted from the sprite's top edge).
        const float us[4] = {uv.x, uv.x + border.left, uv.xMax() - border.right, uv.xMax()};
        const float vs[4] = {uv.yMax(), uv.yMax() - border.bottom, uv.y + border.top, uv.y};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                push(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                     Rect{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]});
        return;
    }

    Rect u = uv;
    if (preserveAspect && s && s->rect.height > 0 && s->rect.width > 0) {
        const float aspect = s->rect.width / s->rect.height;
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            const float h = r.width / aspect;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    if (type == Type::Filled) {
        const float a = std::clamp(fillAmount, 0.0f, 1.0f);
        if (a <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            const float w = r.width * a, uw = u.width * a;
            if (fillOrigin == 1) {
                r = {r.xMax() - w, r.y, w, r.height};
                u = {u.xMax() - uw, u.y, uw, u.height};
            } else {
                r.width = w;
                u.width = uw;
            }
        } else {
            const float h = r.height * a, uh = u.height * a;
            if (fillOrigin == 1) {
                r = {r.x, r.yMax() - h, r.width, h};
                u = {u.x, u.y, u.width, uh};  // the top rows of the texture
            } else {
                r.height = h;
                u = {u.x, u.yMax() - uh, u.width, uh};
            }
        }
    }
    push(r, u);
}

// --- Text -------------------------------------------------------------------------------------

void Text::Fields(FieldList<Text>& f) {
    f.Inherit<Graphic>()
        .Add("text", &Text::text)
        .Add("fontSize", &Text::fontSize)
        .Add("alignment", &Text::alignment)
        .Add("wrap", &Text::wrap)
        .Add("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Add("resizeTextMinSize", &Text::resizeTextMinSize)
        .Add("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

PW_REGISTER_COMPONENT(Text);

float Text::EffectiveFontSize() const {
    if (!resizeTextForBestFit || text.empty()) return fontSize;
    const RectTransform* rt = rectTransform();
    if (!rt) return fontSize;
    const Rect r = rt->rect();
    MeasureCache& c = bestFit_;
    const unsigned fonts = FontService::generation();
    if (c.text == text && c.size == r.width && c.wrap == r.height && c.fonts == fonts)
        return c.result.x;
    // The largest whole size in [min, max] whose text fits the rectangle.
    int lo = static_cast<int>(std::ceil(std::max(1.0f, resizeTextMinSize)));
    int hi = static_cast<int>(std::floor(std::max(resizeTextMaxSize, static_cast<float>(lo))));
    int best = lo;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const Vector2 m =
            FontService::MeasureText(text, static_cast<float>(mid), wrap ? r.width : 0);
        // Wrapping breaks a word that is wider than the line inside it ("PORTUGUÊ" / "S"):
        // a size only fits when every word fits on a line of its own.
        const bool wordsFit = !wrap || WidestWord(text, static_cast<float>(mid)) <= r.width + 0.5f;
        if (m.x <= r.width + 0.5f && m.y <= r.height + 0.5f && wordsFit) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    c.text = text;
    c.size = r.width;
    c.wrap = r.height;
    c.fonts = fonts;
    c.result = {static_cast<float>(best), 0};
    return c.result.x;
}

Vector2 Text::Measure(float wrapWidth) const {
    const float size = EffectiveFontSize();
    MeasureCache& c = measure_[wrapWidth > 0 ? 1 : 0];
    const unsigned fonts = FontService::generation();
    if (c.size == size && c.wrap == wrapWidth && c.text == text && c.fonts == fonts)
        return c.result;
    c.text = text;
    c.size = size;
    c.wrap = wrapWidth;
    c.fonts = fonts;
    c.result = text.empty() ? Vector2{} : FontService::MeasureText(text, size, wrapWidth);
    return c.result;
}

Vector2 Text::PreferredSize() const {
    return {Measure(0).x, PreferredHeight()};
}

float Text::LayoutPreferred(int axis) const {
    return axis == 0 ? Measure(0).x : PreferredHeight();
}

float Text::PreferredHeight() const {
    const RectTransform* rt = rectTransform();
    const float w = rt && wrap ? rt->rect().width : 0;
    return Measure(w > 0 ? w : 0).y;
}

void Text::Populate(DrawList& list, const DrawContext& ctx) {
    if (text.empty()) return;
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const Color c = DrawColor(ctx.alpha);
    if (c.a <= 0) return;
    const float size = EffectiveFontSize() * ctx.toScreen.lengthScale();
    if (!(size >= 1)) return;
    TextRun run;
    run.utf8 = text;
    run.fontSize = size;
    run.color = c;
    run.align = HorizontalOf(alignment);
    run.verticalAlign = VerticalOf(alignment);
    run.box = ScreenBounds(ctx.toScreen, r);
    run.wrap = wrap;
    DrawCommand& cmd = list.PushText(std::move(run), DrawSpace::Screen);
    cmd.clip = ctx.clip;
}

}  // namespace engine
