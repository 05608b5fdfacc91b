// Draw list to SDL_Renderer geometry, batched by texture and clip, with masked runs composited
// through off-screen passes.
#include "engine/backend/sdl/SdlBatcher.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Text.h"

namespace engine {

namespace {
constexpr int kCircleSegments = 64;
// Frames a text texture is kept after it was last drawn.
constexpr int kTextKeepFrames = 120;

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

SdlBatcher::SdlBatcher(SDL_Renderer* renderer) : renderer_(renderer) {
    keepInside_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA,
                                             SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                             SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    keepOutside_ = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    premultiplied_ = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SdlBatcher::~SdlBatcher() {
    ReleaseTextures();
}

void SdlBatcher::ReleaseTextures() {
    for (auto& [id, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    texts_.clear();
}

SdlBatcher::FrameStats SdlBatcher::Draw(const DrawList& list, const Target& target,
                                        std::vector<RecordedQuad>* record) {
    ++frameNo_;
    if (epoch_ != Textures::epoch()) {
        ReleaseTextures();
        epoch_ = Textures::epoch();
    }
    firstVisible_ = list.FirstVisible();
    DecodeNewTextures(list);
    list_ = &list;
    target_ = target;
    record_ = target.frame == nullptr ? record : nullptr;
    stats_ = {};
    sx_ = list.width() > 0 ? static_cast<float>(target.width) / static_cast<float>(list.width())
                           : 1.0f;
    sy_ = list.height() > 0 ? static_cast<float>(target.height) / static_cast<float>(list.height())
                            : 1.0f;
    targetH_ = static_cast<float>(target.height);

    BindFrame();
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color bg = ToSdl(list.clearColor());
    lastClear_ = bg;
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    if (target.frame || !target.viewOnly) {
        SDL_RenderClear(renderer_);  // the view is the whole target
    } else {
        const SDL_Rect all{0, 0, target.viewport.w, target.viewport.h};  // viewport coordinates
        SDL_RenderFillRect(renderer_, &all);
    }
    ResetBatch();

    const auto& cmds = list.commands();
    const bool canMask = target.mask && target.scratch;
    for (std::size_t i = firstVisible_; i < cmds.size();) {
        const engine::DrawCommand& c = cmds[i];
        // Without the scratch and mask textures (they could not be made) a masked run is drawn
        // as it is.
        if (c.mask == MaskInteraction::None || !canMask) {
            DrawCommand(c);
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < cmds.size() && cmds[end].mask == c.mask && cmds[end].maskGroup == c.maskGroup)
            ++end;
        DrawMaskedRun(i, end);
        i = end;
    }
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    ExpireTexts();
    list_ = nullptr;
    record_ = nullptr;
    return stats_;
}

void SdlBatcher::DecodeNewTextures(const DrawList& list) {
    newTextures_.clear();
    TextureId last = Textures::kWhite;  // built in: never a file to decode
    const auto& cmds = list.commands();
    for (std::size_t i = firstVisible_; i < cmds.size(); ++i) {
        const engine::DrawCommand& c = cmds[i];
        if (c.kind != CommandKind::Quad || c.texture == last) continue;
        last = c.texture;
        const auto it = textures_.find(c.texture);
        if (it == textures_.end() || !it->second.texture) newTextures_.push_back(c.texture);
    }
    if (!newTextures_.empty()) Textures::DecodeAhead(newTextures_);
}

SdlBatcher::Tex& SdlBatcher::TextureOf(TextureId id) {
    Tex& t = textures_[id];
    const TextureInfo& info = Textures::Info(id);
    if (!t.texture || t.version != info.version) {
        const Image& img = Textures::Pixels(id);
        if (t.texture && (t.w != img.width || t.h != img.height))
            SDL_DestroyTexture(t.texture), t.texture = nullptr;
        if (!t.texture) {
            t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STATIC, img.width, img.height);
            if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        }
        if (t.texture) SDL_UpdateTexture(t.texture, nullptr, img.rgba.data(), img.width * 4);
        ++uploads_;
        t.version = info.version;
        t.w = img.width;
        t.h = img.height;
    }
    return t;
}

void SdlBatcher::Flush() {
    if (!clipPolygon_.empty() && !verts_.empty()) ClipBatch();
    if (!verts_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, verts_.data(), static_cast<int>(verts_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++stats_.batches;
    }
    verts_.clear();
    indices_.clear();
}

// Back to the frame's target: the window's view (a viewport, so the same coordinates work) or
// the off-screen frame.
void SdlBatcher::BindFrame() {
    SDL_SetRenderTarget(renderer_, target_.frame);
    SDL_RenderSetViewport(renderer_, target_.frame ? nullptr : &target_.viewport);
}

void SdlBatcher::ResetBatch() {
    batchTexture_ = nullptr;
    batchClip_ = -2;
    clipEmpty_ = false;
}

bool SdlBatcher::SetClip(int clip) {
    if (clip == batchClip_) return !clipEmpty_;
    Flush();
    batchClip_ = clip;
    clipEmpty_ = false;
    const bool listClip = clip >= 0 && static_cast<std::size_t>(clip) < list_->clips().size();
    if (!listClip && !inPass_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return true;
    }
    SDL_Rect rect = passArea_;
    if (listClip) {
        const Rect& r = list_->clips()[static_cast<std::size_t>(clip)];
        const SDL_FPoint a = Map({r.xMin(), r.yMax()});
        rect = {static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                static_cast<int>(std::ceil(r.width * sx_)),
                static_cast<int>(std::ceil(r.height * sy_))};
        if (inPass_) rect = Intersect(rect, passArea_);
    }
    clipEmpty_ = inPass_ && (rect.w <= 0 || rect.h <= 0);
    SDL_RenderSetClipRect(renderer_, &rect);
    return !clipEmpty_;
}

void SdlBatcher::UseTexture(SDL_Texture* t) {
    if (t != batchTexture_) Flush();
    batchTexture_ = t;
}

void SdlBatcher::PushQuad(const Affine2& toScreen, float u0, float v0, float u1, float v1,
                          SDL_Color col) {
    const int base = static_cast<int>(verts_.size());
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};  // v grows downwards
    for (int i = 0; i < 4; ++i)
        verts_.push_back({Map(toScreen.Apply(corners[i])), col, {us[i], vs[i]}});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
}

void SdlBatcher::PushDisc(Vector2 centre, float radiusX, float radiusY, const Affine2& toScreen,
                          SDL_Color col) {
    const int base = static_cast<int>(verts_.size());
    verts_.push_back({Map(toScreen.Apply(centre)), col, {0, 0}});
    for (int i = 0; i <= kCircleSegments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kCircleSegments;
        const Vector2 p{centre.x + std::cos(a) * radiusX, centre.y + std::sin(a) * radiusY};
        verts_.push_back({Map(toScreen.Apply(p)), col, {0, 0}});
        if (i > 0) {
            indices_.push_back(base);
            indices_.push_back(base + i);
            indices_.push_back(base + i + 1);
        }
    }
}

// The quad just pushed.
void SdlBatcher::RecordLast(int texW, int texH) {
    if (!record_ || verts_.size() < 4) return;
    RecordedQuad q;
    q.textureW = texW;
    q.textureH = texH;
    std::copy(verts_.end() - 4, verts_.end(), q.corners);
    record_->push_back(q);
}

void SdlBatcher::DrawCommand(const engine::DrawCommand& c) {
    if (!SetClip(c.clip)) return;
    switch (c.kind) {
        case CommandKind::Quad: {
            Tex& t = TextureOf(c.texture);
            UseTexture(t.texture);
            ++stats_.quads;
            const float w = static_cast<float>(t.w), h = static_cast<float>(t.h);
            PushQuad(list_->ToScreen(c), c.uv.x / w, c.uv.y / h, (c.uv.x + c.uv.width) / w,
                     (c.uv.y + c.uv.height) / h, ToSdl(c.tint));
            RecordLast(t.w, t.h);
            break;
        }
        case CommandKind::Line:
            DrawLine(c);
            break;
        case CommandKind::Text:
            DrawText(c);
            break;
    }
}

void SdlBatcher::DrawLine(const engine::DrawCommand& c) {
    const DrawList& list = *list_;
    if (c.payload >= list.lines().size()) return;
    const LineRun& run = list.lines()[c.payload];
    if (run.pointCount < 2 || run.firstPoint + run.pointCount > list.linePoints().size()) return;
    UseTexture(nullptr);
    const Affine2 t = list.ToScreen(c.space);
    std::vector<Vector2> pts(list.linePoints().begin() + run.firstPoint,
                             list.linePoints().begin() + run.firstPoint + run.pointCount);
    if (run.loop) pts.push_back(pts.front());
    std::vector<float> along(pts.size(), 0.0f);
    for (std::size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + Vector2::Distance(pts[i - 1], pts[i]);
    const float total = std::max(along.back(), 1e-6f);
    auto widthAt = [&](std::size_t i) {
        return Mathf::Lerp(run.startWidth, run.endWidth, along[i] / total);
    };
    auto colorAt = [&](std::size_t i) {
        return ToSdl(Color::Lerp(run.startColor, run.endColor, along[i] / total));
    };
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vector2 a = pts[i], b = pts[i + 1];
        const Vector2 n = Vector2{-(b - a).y, (b - a).x}.normalized();
        const Vector2 na = n * (widthAt(i) * 0.5f), nb = n * (widthAt(i + 1) * 0.5f);
        const int base = static_cast<int>(verts_.size());
        const SDL_Color ca = colorAt(i), cb = colorAt(i + 1);
        verts_.push_back({Map(t.Apply(a + na)), ca, {0, 0}});
        verts_.push_back({Map(t.Apply(a - na)), ca, {0, 0}});
        verts_.push_back({Map(t.Apply(b - nb)), cb, {0, 0}});
        verts_.push_back({Map(t.Apply(b + nb)), cb, {0, 0}});
        for (int k : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + k);
    }
    // Round joints and caps.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const float r = widthAt(i) * 0.5f;
        PushDisc(pts[i], r, r, t, colorAt(i));
    }
}

void SdlBatcher::DrawText(const engine::DrawCommand& c) {
    const DrawList& list = *list_;
    if (c.payload >= list.texts().size()) return;
    FontService* fonts = FontService::current();
    const TextRun& run = list.texts()[c.payload];
    if (!fonts || run.utf8.empty()) return;
    const Affine2 t = list.ToScreen(c.space);
    const Vector2 a = t.Apply(run.box.min()), b = t.Apply(run.box.max());
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    // Rasterised at target pixels so text stays sharp on high-DPI screens.
    const float sizePx = run.fontSize * t.lengthScale() * sy_;
    const float wrapPx = run.wrap ? (x1 - x0) * sx_ : 0;
    std::string key = run.utf8 + '\x1f' + std::to_string(std::lround(sizePx)) + '/' +
                      std::to_string(std::lround(wrapPx)) + '/' +
                      std::to_string(static_cast<int>(run.align));
    Text& txt = texts_[key];
    if (!txt.texture) {
        Image img;
        if (!fonts->Rasterize(run.utf8, sizePx, wrapPx, run.align, img) || img.empty()) return;
        txt.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        img.width, img.height);
        if (!txt.texture) return;
        SDL_UpdateTexture(txt.texture, nullptr, img.rgba.data(), img.width * 4);
        SDL_SetTextureBlendMode(txt.texture, SDL_BLENDMODE_BLEND);
        txt.w = img.width;
        txt.h = img.height;
    }
    txt.lastUse = frameNo_;
    // Box and alignment in screen pixels, the texture one texel per target pixel.
    const float w = static_cast<float>(txt.w) / sx_, h = static_cast<float>(txt.h) / sy_;
    float left = x0;
    if (run.align == HorizontalAlign::Center) left = (x0 + x1 - w) * 0.5f;
    if (run.align == HorizontalAlign::Right) left = x1 - w;
    float top = y1;
    if (run.verticalAlign == VerticalAlign::Middle) top = (y0 + y1 + h) * 0.5f;
    if (run.verticalAlign == VerticalAlign::Bottom) top = y0 + h;
    UseTexture(txt.texture);
    PushQuad(Affine2{w, 0, 0, h, left, top - h}, 0, 0, 1, 1, ToSdl(c.tint));
    RecordLast(txt.w, txt.h);
}

SDL_Rect SdlBatcher::MaskBounds(std::int32_t group) const {
    const DrawList& list = *list_;
    if (group < 0 || static_cast<std::size_t>(group) >= list.maskGroups().size()) return {};
    const MaskGroup& mg = list.maskGroups()[static_cast<std::size_t>(group)];
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (std::uint32_t i = mg.first; i < mg.first + mg.count && i < list.masks().size(); ++i) {
        const MaskRegion& r = list.masks()[i];
        const Affine2 t = list.ToScreen(r.space) * r.transform;
        // A rectangle is the unit square; a disc the unit circle, inside the square around it.
        const float lo = r.shape == MaskShape::Rect ? 0.0f : -1.0f;
        for (Vector2 corner : {Vector2{lo, lo}, Vector2{1, lo}, Vector2{1, 1}, Vector2{lo, 1}}) {
            const SDL_FPoint p = Map(t.Apply(corner));
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    if (!(x0 <= x1 && y0 <= y1)) return {};
    // One pixel of margin: what the rasteriser may touch at the edges.
    const SDL_Rect grown{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                         static_cast<int>(std::ceil(x1) - std::floor(x0)) + 2,
                         static_cast<int>(std::ceil(y1) - std::floor(y0)) + 2};
    return Intersect(grown, {0, 0, target_.width, target_.height});
}

void SdlBatcher::ClearArea(const SDL_Rect& area) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &area);
}

void SdlBatcher::RenderMask(std::int32_t group, const SDL_Rect& area) {
    SDL_SetRenderTarget(renderer_, target_.mask);
    ClearArea(area);
    const DrawList& list = *list_;
    const MaskGroup& mg = list.maskGroups()[static_cast<std::size_t>(group)];
    const SDL_Color white{255, 255, 255, 255};
    SDL_RenderSetClipRect(renderer_, &area);
    batchTexture_ = nullptr;
    for (std::uint32_t i = mg.first; i < mg.first + mg.count && i < list.masks().size(); ++i) {
        const MaskRegion& r = list.masks()[i];
        const Affine2 t = list.ToScreen(r.space) * r.transform;
        if (r.shape == MaskShape::Rect)
            PushQuad(t, 0, 0, 1, 1, white);
        else
            PushDisc({0, 0}, 1, 1, t, white);
    }
    Flush();
}

namespace {
// A vertex between `a` and `b`, a fraction `t` of the way.
SDL_Vertex Between(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mix8 = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(std::lround(static_cast<float>(x) +
                                              (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
            {mix8(a.color.r, b.color.r), mix8(a.color.g, b.color.g), mix8(a.color.b, b.color.b),
             mix8(a.color.a, b.color.a)},
            {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
}
}  // namespace

void SdlBatcher::ClipBatch() {
    clippedVerts_.clear();
    clippedIndices_.clear();
    std::vector<SDL_Vertex> poly, next;
    const std::size_t edges = clipPolygon_.size();
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        poly.assign({verts_[static_cast<std::size_t>(indices_[t])],
                     verts_[static_cast<std::size_t>(indices_[t + 1])],
                     verts_[static_cast<std::size_t>(indices_[t + 2])]});
        // One edge of the outline at a time keeps what lies on its inner (left) side.
        for (std::size_t e = 0; e < edges && poly.size() >= 3; ++e) {
            const SDL_FPoint p0 = clipPolygon_[e], p1 = clipPolygon_[(e + 1) % edges];
            auto side = [&](const SDL_Vertex& v) {
                return (p1.x - p0.x) * (v.position.y - p0.y) -
                       (p1.y - p0.y) * (v.position.x - p0.x);
            };
            next.clear();
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const SDL_Vertex& a = poly[i];
                const SDL_Vertex& b = poly[(i + 1) % poly.size()];
                const float sa = side(a), sb = side(b);
                if (sa >= 0) next.push_back(a);
                if ((sa >= 0) != (sb >= 0)) next.push_back(Between(a, b, sa / (sa - sb)));
            }
            poly.swap(next);
        }
        if (poly.size() < 3) continue;
        const int base = static_cast<int>(clippedVerts_.size());
        clippedVerts_.insert(clippedVerts_.end(), poly.begin(), poly.end());
        for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) {
            clippedIndices_.push_back(base);
            clippedIndices_.push_back(base + i);
            clippedIndices_.push_back(base + i + 1);
        }
    }
    verts_.swap(clippedVerts_);
    indices_.swap(clippedIndices_);
}

void SdlBatcher::DrawClippedRun(std::size_t first, std::size_t end, const MaskRegion& region) {
    Flush();
    // The same outline the mask texture is drawn with: the unit square, or the unit circle in
    // kCircleSegments steps.
    const Affine2 t = list_->ToScreen(region.space) * region.transform;
    clipPolygon_.clear();
    if (region.shape == MaskShape::Rect) {
        for (Vector2 c : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}})
            clipPolygon_.push_back(Map(t.Apply(c)));
    } else {
        for (int i = 0; i < kCircleSegments; ++i) {
            const float a =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kCircleSegments;
            clipPolygon_.push_back(Map(t.Apply({std::cos(a), std::sin(a)})));
        }
    }
    // Counter-clockwise as the clipping expects (a mirroring transform turns it around).
    float area = 0;
    for (std::size_t i = 0; i < clipPolygon_.size(); ++i) {
        const SDL_FPoint a = clipPolygon_[i], b = clipPolygon_[(i + 1) % clipPolygon_.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(clipPolygon_.begin(), clipPolygon_.end());
    if (area != 0) {
        ResetBatch();
        for (std::size_t k = first; k < end; ++k)
            DrawCommand(list_->commands()[k]);
        Flush();
    }
    clipPolygon_.clear();
    ResetBatch();
    ++stats_.clippedRuns;
}

// A run of commands under one mask: drawn apart into the scratch texture, cut by the mask, then
// laid over the frame. Only the mask's rectangle takes part when what shows is inside the mask;
// outside it, the whole target.
void SdlBatcher::DrawMaskedRun(std::size_t first, std::size_t end) {
    const engine::DrawCommand& head = list_->commands()[first];
    const bool inside = head.mask == MaskInteraction::VisibleInsideMask;
    const bool known = head.maskGroup >= 0 &&
                       static_cast<std::size_t>(head.maskGroup) < list_->maskGroups().size();
    const SDL_Rect whole{0, 0, target_.width, target_.height};
    if (!inside && known &&
        list_->maskGroups()[static_cast<std::size_t>(head.maskGroup)].count == 0) {
        // Outside no mask at all is everywhere: nothing to cut away.
        for (std::size_t k = first; k < end; ++k)
            DrawCommand(list_->commands()[k]);
        return;
    }
    const SDL_Rect area = inside ? MaskBounds(head.maskGroup) : whole;
    Flush();
    if (area.w <= 0 || area.h <= 0) {
        ResetBatch();  // an empty mask shows nothing of what it keeps inside
        return;
    }
    if (inside && known) {
        const MaskGroup& mg = list_->maskGroups()[static_cast<std::size_t>(head.maskGroup)];
        if (mg.count == 1 && mg.first < list_->masks().size()) {
            DrawClippedRun(first, end, list_->masks()[mg.first]);
            return;
        }
    }
    ++stats_.maskPasses;
    if (known) {
        RenderMask(head.maskGroup, area);
    } else {
        SDL_SetRenderTarget(renderer_, target_.mask);
        ClearArea(area);
    }
    SDL_SetRenderTarget(renderer_, target_.scratch);
    ClearArea(area);
    ResetBatch();
    inPass_ = true;
    passArea_ = area;
    for (std::size_t k = first; k < end; ++k)
        DrawCommand(list_->commands()[k]);
    Flush();
    inPass_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(target_.mask, inside ? keepInside_ : keepOutside_);
    SDL_RenderCopy(renderer_, target_.mask, &area, &area);
    BindFrame();
    SDL_RenderCopy(renderer_, target_.scratch, &area, &area);
    ResetBatch();
}

void SdlBatcher::ExpireTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frameNo_ - it->second.lastUse > kTextKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
