// A slider: a value set by pressing or dragging along a track, shown by a fill and a handle.
#pragma once

#include <vector>

#include "engine/serialize/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A value between minValue and maxValue set by pressing or dragging along its track; the fill
// and the handle follow the value.
class Slider final : public Selectable {
  public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SceneEvent<float> onValueChanged;

    static void Fields(FieldList<Slider>& f);

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Awake() override;
    void OnEnable() override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(Vector2 screen);
    // The anchor `p` (0..1 along the slide area) limited so the handle stays inside the slider.
    float KeepHandleInside(const RectTransform& handle, float p) const;
    int axis() const;
    bool reversed() const;
    float value_ = 0;
    Vector2 grabOffset_;
};

}  // namespace engine

PW_ENUM_NAMES(engine::Slider::Direction, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2},
              {"TopToBottom", 3});
