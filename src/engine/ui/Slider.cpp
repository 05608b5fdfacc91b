// Slider values, visuals and pointer input.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

// --- Slider -----------------------------------------------------------------------------------

void Slider::Fields(FieldList<Slider>& f) {
    f.Inherit<Selectable>()
        .Add("fillRect", &Slider::fillRect)
        .Add("handleRect", &Slider::handleRect)
        .Add("direction", &Slider::direction)
        .Add("minValue", &Slider::minValue)
        .Add("maxValue", &Slider::maxValue)
        .Add("wholeNumbers", &Slider::wholeNumbers)
        .Add("value", &Slider::value_)
        .Add("onValueChanged", &Slider::onValueChanged);
}

PW_REGISTER_COMPONENT(Slider);
PW_SCENE_ACTION_FLOAT(Slider, "SetValue", [](Slider& s, float v) { s.SetValue(v); });

int Slider::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float nv = std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
    if (wholeNumbers) nv = std::round(nv);
    if (nv == value_) {
        UpdateVisuals();
        return;
    }
    value_ = nv;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 amin = fill->anchorMin(), amax = fill->anchorMax();
        if (a == 0) {
            amin.x = reversed() ? 1 - n : 0;
            amax.x = reversed() ? 1 : n;
        } else {
            amin.y = reversed() ? 1 - n : 0;
            amax.y = reversed() ? 1 : n;
        }
        fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 amin = handle->anchorMin(), amax = handle->anchorMax();
        const float p = KeepHandleInside(*handle, reversed() ? 1 - n : n);
        if (a == 0)
            amin.x = amax.x = p;
        else
            amin.y = amax.y = p;
        handle->SetAnchors(amin, amax);
    }
}

float Slider::KeepHandleInside(const RectTransform& handle, float p) const {
    // The handle is placed in its parent (the slide area) by anchor; a slide area that is not
    // inset by half the handle would let the handle stick out of the slider at the ends and
    // cover whatever sits beside it. Limit the anchor so the handle stays within the slider.
    RectTransform* area = handle.parentRect();
    const RectTransform* self = rectTransform();
    if (!area || !self) return p;
    const int a = axis();
    auto along = [a](Vector3 v) { return a == 0 ? v.x : v.y; };
    const auto corners = self->GetWorldCorners();
    const float c0 = along(area->transform()->InverseTransformPoint(corners[0]));
    const float c2 = along(area->transform()->InverseTransformPoint(corners[2]));
    const float lo = std::min(c0, c2), hi = std::max(c0, c2);
    const Rect r = area->rect();
    const float start = a == 0 ? r.x : r.y;
    const float length = a == 0 ? r.width : r.height;
    const Rect h = handle.rect();
    const float size = a == 0 ? h.width : h.height;
    const float pivot = a == 0 ? handle.pivot().x : handle.pivot().y;
    const float offset = a == 0 ? handle.anchoredPosition().x : handle.anchoredPosition().y;
    if (!(length > 0) || size >= hi - lo) return p;
    const float pLo = (lo + pivot * size - offset - start) / length;
    const float pHi = (hi - (1 - pivot) * size - offset - start) / length;
    if (pLo > pHi) return p;
    return std::clamp(p, pLo, pHi);
}

void Slider::UpdateDrag(Vector2 screen) {
    // The track: the handle's parent when there is a handle, else the fill's parent.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.get()) track = h->parentRect();
    if (!track)
        if (RectTransform* f = fillRect.get()) track = f->parentRect();
    if (!track) track = rectTransform();
    if (!track) return;
    Vector2 local;
    if (!ScreenPointToLocal(*track, screen, local)) return;
    local -= grabOffset_;
    const Rect r = track->rect();
    const float len = axis() == 0 ? r.width : r.height;
    if (!(len > 0)) return;
    float n = axis() == 0 ? (local.x - r.x) / len : (local.y - r.y) / len;
    if (reversed()) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    grabOffset_ = {};
    // Grabbing the handle keeps the point under the finger where it is on the handle.
    if (RectTransform* h = handleRect.get()) {
        Vector2 local;
        if (ScreenPointToLocal(*h, e.position, local) && h->rect().Contains(local)) {
            const Vector2 c = h->rect().center();
            grabOffset_ = local - c;
            if (axis() == 0)
                grabOffset_.y = 0;
            else
                grabOffset_.x = 0;
            return;
        }
    }
    UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    UpdateDrag(e.position);
}

void Slider::Awake() {
    Selectable::Awake();
    Set(value_, false);
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace engine
