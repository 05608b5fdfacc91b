// ScrollRect: drag, elastic edges, inertia and normalized positions.
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

float& Axis(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float AxisOf(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far content dragged `overStretching` past an edge shows: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (!(viewSize > 0)) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` (the elastic snap back).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float originalTo = target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    if ((originalTo - current > 0) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0;
    }
    return output;
}

Rect BoundsOf(const Affine2& m, const Rect& r) {
    const Vector2 p0 = m.Apply({r.xMin(), r.yMin()}), p1 = m.Apply({r.xMin(), r.yMax()}),
                  p2 = m.Apply({r.xMax(), r.yMax()}), p3 = m.Apply({r.xMax(), r.yMin()});
    return Rect::MinMaxRect(std::min({p0.x, p1.x, p2.x, p3.x}), std::min({p0.y, p1.y, p2.y, p3.y}),
                            std::max({p0.x, p1.x, p2.x, p3.x}), std::max({p0.y, p1.y, p2.y, p3.y}));
}

}  // namespace

void ScrollRect::Fields(FieldList<ScrollRect>& f) {
    f.Add("content", &ScrollRect::content)
        .Add("viewport", &ScrollRect::viewport)
        .Add("horizontal", &ScrollRect::horizontal)
        .Add("vertical", &ScrollRect::vertical)
        .Add("movementType", &ScrollRect::movementType)
        .Add("elasticity", &ScrollRect::elasticity)
        .Add("inertia", &ScrollRect::inertia)
        .Add("decelerationRate", &ScrollRect::decelerationRate)
        .Add("onValueChanged", &ScrollRect::onValueChanged);
}

PW_REGISTER_COMPONENT(ScrollRect);

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return rectTransform();
}

Vector2 ScrollRect::ViewToContentParent(Vector2 v) const {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    RectTransform* parent = c ? c->parentRect() : nullptr;
    if (!view || !parent || parent == view) return v;
    Affine2 inv;
    if (!ElementToScreen(*parent).Invert(inv)) return v;
    return inv.ApplyVector(ElementToScreen(*view).ApplyVector(v));
}

Vector2 ScrollRect::ContentParentToView(Vector2 v) const {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    RectTransform* parent = c ? c->parentRect() : nullptr;
    if (!view || !parent || parent == view) return v;
    Affine2 inv;
    if (!ElementToScreen(*view).Invert(inv)) return v;
    return inv.ApplyVector(ElementToScreen(*parent).ApplyVector(v));
}

void ScrollRect::UpdateBounds() const {
    RectTransform* view = viewRect();
    viewBounds_ = view ? view->rect() : Rect{};
    RectTransform* c = content.get();
    if (!c || !view) {
        contentBounds_ = {};
        return;
    }
    Affine2 viewInv;
    if (!ElementToScreen(*view).Invert(viewInv)) {
        contentBounds_ = {};
        return;
    }
    const Rect b = BoundsOf(viewInv * ElementToScreen(*c), c->rect());
    // Content smaller than the view acts as if it filled the view, kept at its pivot.
    Vector2 size = b.size(), center = b.center();
    const Vector2 pivot = c->pivot();
    const float excessX = viewBounds_.width - size.x, excessY = viewBounds_.height - size.y;
    if (excessX > 0) {
        center.x -= excessX * (pivot.x - 0.5f);
        size.x = viewBounds_.width;
    }
    if (excessY > 0) {
        center.y -= excessY * (pivot.y - 0.5f);
        size.y = viewBounds_.height;
    }
    contentBounds_ = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds_.min(), max = contentBounds_.max();
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = viewBounds_.xMax() - max.x;
        const float minOffset = viewBounds_.xMin() - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = viewBounds_.yMax() - max.y;
        const float minOffset = viewBounds_.yMin() - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    const Vector2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position == current) return;
    c->SetAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    if (!view || !c) return;
    UpdateBounds();
    if (!ScreenPointToLocal(*view, e.position, pointerStartLocal_)) return;
    // The drag began at the press point: count the threshold's worth of movement too.
    Vector2 pressLocal;
    if (ScreenPointToLocal(*view, e.pressPosition, pressLocal)) pointerStartLocal_ = pressLocal;
    contentStartPosition_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    if (!view || !c) return;
    Vector2 local;
    if (!ScreenPointToLocal(*view, e.position, local)) return;
    UpdateBounds();
    const Vector2 pointerDelta = local - pointerStartLocal_;
    Vector2 position = contentStartPosition_ + ViewToContentParent(pointerDelta);
    const Vector2 offset = CalculateOffset(ContentParentToView(position - c->anchoredPosition()));
    position += ViewToContentParent(offset);
    if (movementType == MovementType::Elastic) {
        Vector2 rubber;
        if (offset.x != 0) rubber.x = RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0) rubber.y = RubberDelta(offset.y, viewBounds_.height);
        position -= ViewToContentParent(rubber);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::Start() {
    UpdateBounds();
    UpdatePrevData();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::UpdatePrevData() {
    RectTransform* c = content.get();
    prevPosition_ = c ? c->anchoredPosition() : Vector2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    UpdateBounds();
    const Vector2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0) &&
        dt > 0) {
        Vector2 position = c->anchoredPosition();
        const Vector2 offsetParent = ViewToContentParent(offset);
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && AxisOf(offset, axis) != 0) {
                float speed = AxisOf(velocity_, axis);
                const float from = AxisOf(c->anchoredPosition(), axis);
                Axis(position, axis) =
                    SmoothDamp(from, from + AxisOf(offsetParent, axis), speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                Axis(velocity_, axis) = speed;
            } else if (inertia) {
                Axis(velocity_, axis) *= std::pow(decelerationRate, dt);
                if (std::fabs(AxisOf(velocity_, axis)) < 1) Axis(velocity_, axis) = 0;
                Axis(position, axis) += AxisOf(velocity_, axis) * dt;
            } else {
                Axis(velocity_, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            const Vector2 o =
                CalculateOffset(ContentParentToView(position - c->anchoredPosition()));
            position += ViewToContentParent(o);
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, std::min(1.0f, dt * 10));
    }
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
        !(c->anchoredPosition() == prevPosition_)) {
        UpdatePrevData();
        onValueChanged.Invoke(normalizedPosition());
    }
}

float ScrollRect::horizontalNormalizedPosition() const {
    UpdateBounds();
    const float hidden = contentBounds_.width - viewBounds_.width;
    if (hidden <= 0.001f) return viewBounds_.xMin() > contentBounds_.xMin() ? 1.0f : 0.0f;
    return (viewBounds_.xMin() - contentBounds_.xMin()) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    UpdateBounds();
    const float hidden = contentBounds_.height - viewBounds_.height;
    if (hidden <= 0.001f) return viewBounds_.yMin() > contentBounds_.yMin() ? 1.0f : 0.0f;
    return (viewBounds_.yMin() - contentBounds_.yMin()) / hidden;
}

Vector2 ScrollRect::normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPositionAxis(p.x, 0);
    SetNormalizedPositionAxis(p.y, 1);
}

void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    RectTransform* c = content.get();
    if (!c || !std::isfinite(value)) return;
    UpdateBounds();
    const float contentSize = axis == 0 ? contentBounds_.width : contentBounds_.height;
    const float viewSize = axis == 0 ? viewBounds_.width : viewBounds_.height;
    const float hidden = contentSize - viewSize;
    const float viewMin = axis == 0 ? viewBounds_.xMin() : viewBounds_.yMin();
    const float contentMin = axis == 0 ? contentBounds_.xMin() : contentBounds_.yMin();
    const float wantedMin = viewMin - value * hidden;
    Vector2 delta;
    Axis(delta, axis) = wantedMin - contentMin;
    if (std::fabs(AxisOf(delta, axis)) > 0.01f) {
        RectTransform* contentRt = c;
        const Vector2 position = contentRt->anchoredPosition() + ViewToContentParent(delta);
        const bool savedH = horizontal, savedV = vertical;
        // Setting a position by code works on either axis.
        horizontal = vertical = true;
        SetContentAnchoredPosition(position);
        horizontal = savedH;
        vertical = savedV;
        Axis(velocity_, axis) = 0;
    }
}

}  // namespace engine
