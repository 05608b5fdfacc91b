// Scratch card: its own copy of the cover's pixels, erased along the finger's path.
#include "engine/render/ScratchCard.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/world2d/Camera.h"

namespace engine {
namespace {

// The x range [lo, hi] where k*x + m lies in [low, high]; false when there is none.
bool LinearRange(float k, float m, float low, float high, float& lo, float& hi) {
    if (k == 0) {
        if (m < low || m > high) return false;
        lo = -INFINITY, hi = INFINITY;
        return true;
    }
    float a = (low - m) / k, b = (high - m) / k;
    if (a > b) std::swap(a, b);
    lo = a, hi = b;
    return true;
}

// Widens [lo, hi] by a disc of radius r around `c` on the row at height y.
void AddDisc(Vector2 c, float r, float y, float& lo, float& hi, bool& any) {
    const float dy = y - c.y;
    if (dy * dy > r * r) return;
    const float half = std::sqrt(r * r - dy * dy);
    lo = any ? std::min(lo, c.x - half) : c.x - half;
    hi = any ? std::max(hi, c.x + half) : c.x + half;
    any = true;
}

}  // namespace

ScratchCard::~ScratchCard() {
    if (hasSurface_ && textureEpoch_ == Textures::epoch()) Textures::Release(texture_);
}

void ScratchCard::Fields(FieldList<ScratchCard>& f) {
    f.Add("sprite", &ScratchCard::sprite)
        .Add("brushRadius", &ScratchCard::brushRadius)
        .Add("inputEnabled", &ScratchCard::inputEnabled)
        .Inherit<Renderer>();
}

bool ScratchCard::EnsureSurface() {
    // A cleared texture table (a new world) invalidates the id.
    if (hasSurface_ && textureEpoch_ == Textures::epoch()) return true;
    hasSurface_ = false;
    source_ = SpriteRegistry::Get(sprite);
    if (!source_) return false;
    const Image& from = Textures::Pixels(source_->texture);
    const int x0 = std::clamp(static_cast<int>(source_->rect.x), 0, from.width);
    const int y0 = std::clamp(static_cast<int>(source_->rect.y), 0, from.height);
    const int w = std::clamp(static_cast<int>(source_->rect.width), 1, from.width - x0);
    const int h = std::clamp(static_cast<int>(source_->rect.height), 1, from.height - y0);
    Image surface = Image::Filled(w, h, Color::clear());
    opaque_.assign(static_cast<size_t>(w) * h, 0);
    opaqueCount_ = erasedCount_ = 0;
    for (int y = 0; y < h && y0 + y < from.height; ++y)
        for (int x = 0; x < w && x0 + x < from.width; ++x) {
            const std::uint8_t* s = from.at(x0 + x, y0 + y);
            std::copy(s, s + 4, surface.at(x, y));
            if (s[3] >= kOpaqueAlpha) {
                opaque_[static_cast<size_t>(y) * w + x] = 1;
                ++opaqueCount_;
            }
        }
    texture_ = Textures::FromImage("scratch:" + source_->id, std::move(surface));
    textureEpoch_ = Textures::epoch();
    hasSurface_ = true;
    return true;
}

bool ScratchCard::WorldToTexel(Affine2& out) const {
    if (!source_) return false;
    const Vector2 size = source_->size();
    const Affine2 local{
        size.x, 0, 0, size.y, -source_->pivot.x * size.x, -source_->pivot.y * size.y};
    Affine2 worldToUnit;
    if (!(Affine2::FromMatrix(transform()->localToWorld()) * local).Invert(worldToUnit))
        return false;
    const Image& img = Textures::Pixels(texture_);
    const auto w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    // Unit square (v upwards) to texels (rows from the top).
    out = Affine2{w, 0, 0, -h, 0, h} * worldToUnit;
    return true;
}

void ScratchCard::EraseStroke(Vector2 from, Vector2 to) {
    if (!EnsureSurface()) return;
    Affine2 toTexel;
    if (!WorldToTexel(toTexel)) return;
    const Vector2 a = toTexel.Apply(from), b = toTexel.Apply(to);
    const float r = brushRadius * toTexel.lengthScale();
    if (!(r > 0) || !std::isfinite(a.x + a.y + b.x + b.y)) return;

    Image& img = Textures::EditPixels(texture_);
    const Vector2 d = b - a;
    const float len2 = d.sqrMagnitude(), len = std::sqrt(len2);
    const int rowFirst = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y) - r - 0.5f)));
    const int rowLast =
        std::min(img.height - 1, static_cast<int>(std::floor(std::max(a.y, b.y) + r - 0.5f)));
    int changed = 0;
    for (int py = rowFirst; py <= rowLast; ++py) {
        const float y = static_cast<float>(py) + 0.5f;
        // The stroke is a capsule: the discs at both ends and the band between them. Its
        // cross-section with a row is one interval, the union of the three pieces'.
        float lo = 0, hi = 0;
        bool any = false;
        AddDisc(a, r, y, lo, hi, any);
        AddDisc(b, r, y, lo, hi, any);
        if (len2 > 0) {
            float s0, s1, c0, c1;
            // Projection onto the segment within [0, 1], distance from its line within r.
            if (LinearRange(d.x / len2, (y - a.y) * d.y / len2 - a.x * d.x / len2, 0, 1, s0, s1) &&
                LinearRange(d.y / len, (-a.x * d.y - (y - a.y) * d.x) / len, -r, r, c0, c1)) {
                const float l = std::max(s0, c0), h = std::min(s1, c1);
                if (l <= h) {
                    lo = any ? std::min(lo, l) : l;
                    hi = any ? std::max(hi, h) : h;
                    any = true;
                }
            }
        }
        if (!any) continue;
        const int x0 = std::max(0, static_cast<int>(std::ceil(lo - 0.5f)));
        const int x1 = std::min(img.width - 1, static_cast<int>(std::floor(hi - 0.5f)));
        if (x0 > x1) continue;
        std::uint8_t* alpha = img.at(x0, py) + 3;
        const std::uint8_t* opaque = &opaque_[static_cast<size_t>(py) * img.width + x0];
        for (int x = x0; x <= x1; ++x, alpha += 4, ++opaque) {
            if (*alpha == 0) continue;
            *alpha = 0;
            erasedCount_ += *opaque;
            ++changed;
        }
    }
    if (changed > 0) Textures::MarkChanged(texture_);
}

void ScratchCard::Update() {
    if (!inputEnabled || !Input::GetMouseButton(0)) {
        EndStroke();
        return;
    }
    const Camera* cam = Camera::main();
    if (!cam) return;
    const Vector3 w = cam->ScreenToWorldPoint(Input::mousePosition());
    const Vector2 p{w.x, w.y};
    // The whole path since the previous frame, so a fast finger leaves no gaps.
    EraseStroke(stroking_ ? lastPoint_ : p, p);
    stroking_ = true;
    lastPoint_ = p;
}

void ScratchCard::SetInputEnabled(bool enabled) {
    inputEnabled = enabled;
    if (!enabled) EndStroke();
}

void ScratchCard::Reveal() {
    if (!EnsureSurface()) return;
    Image& img = Textures::EditPixels(texture_);
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 0;
    erasedCount_ = opaqueCount_;
    Textures::MarkChanged(texture_);
}

float ScratchCard::EraseProgress() const {
    if (opaqueCount_ == 0) return hasSurface_ ? 1.0f : 0.0f;
    return static_cast<float>(erasedCount_) / static_cast<float>(opaqueCount_);
}

void ScratchCard::Draw(DrawList& list, const RenderContext& context) {
    if (!EnsureSurface()) return;
    const Vector2 size = source_->size();
    const Image& img = Textures::Pixels(texture_);
    const Affine2 local{
        size.x, 0, 0, size.y, -source_->pivot.x * size.x, -source_->pivot.y * size.y};
    DrawCommand& c = list.PushQuad(
        texture_, Affine2::FromMatrix(transform()->localToWorld()) * local,
        {0, 0, static_cast<float>(img.width), static_cast<float>(img.height)}, Color::white());
    ApplyMask(c, context);
}

void ScratchCard::OnDisable() {
    EndStroke();
    Renderer::OnDisable();
}

}  // namespace engine

PW_REGISTER_COMPONENT(engine::ScratchCard);
