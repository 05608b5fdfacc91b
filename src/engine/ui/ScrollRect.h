// A scroll view: dragging moves its content inside the viewport, with inertia after release and
// elastic (or clamped) edges.
//
// Positions are the content's anchored position (canvas units); the velocity is in canvas units
// per second of real time. The normalized position is 0 at the content's left / bottom edge and
// 1 at its right / top edge. Put a RectMask2D on the viewport to clip the content to it.
#pragma once

#include "engine/serialize/SceneEvent.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect final : public UIBehaviour, public IPointerHandler {
  public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this element when not set
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the content takes to spring back (roughly)
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    SceneEvent<Vector2> onValueChanged;

    static void Fields(FieldList<ScrollRect>& f);

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }

    bool HandlesDrag() const override { return true; }
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;
    bool receivesFrameCallbacks() const override { return true; }

  private:
    RectTransform* viewRect() const;
    void UpdateBounds() const;
    Vector2 CalculateOffset(Vector2 viewDelta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPositionAxis(float value, int axis);
    // Vectors between the viewport's space and the content's parent's space.
    Vector2 ViewToContentParent(Vector2 v) const;
    Vector2 ContentParentToView(Vector2 v) const;
    void UpdatePrevData();

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    // Viewport-space bounds of the view and of the content (widened to the view when smaller).
    mutable Rect viewBounds_, contentBounds_;
    Rect prevViewBounds_, prevContentBounds_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace engine

PW_ENUM_NAMES(engine::ScrollRect::MovementType, {"Unrestricted", 0}, {"Elastic", 1},
              {"Clamped", 2});
