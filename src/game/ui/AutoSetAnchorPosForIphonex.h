// Insets its rectangle from the notch and the home bar on the one notched screen size we target.
#pragma once

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

namespace engine {
class Canvas;
}

class AutoSetAnchorPosForIphonex : public engine::Behaviour {
  public:
    engine::Ref<engine::Canvas> mCanvas;  // the canvas whose scaler's reference height is used

    static void Fields(engine::FieldList<AutoSetAnchorPosForIphonex>& f);
    // Creation: applies the inset for 1125x2436 (portrait) and 2436x1125 (landscape) screens.
    void Awake() override;
    // The inset for a screen of this size; false when the screen needs none.
    static bool InsetFor(int screenWidth, int screenHeight, float referenceHeight,
                         engine::Vector2& offsetMin, engine::Vector2& offsetMax);
};
