// The notch inset: offsets of the rectangle's corners scaled to the canvas's reference height.
#include "game/ui/AutoSetAnchorPosForIphonex.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/world2d/Screen.h"

namespace {
// The notched phone's screen in pixels, and its notch and home-bar height in the same pixels.
constexpr int kNotchedShort = 1125;
constexpr int kNotchedLong = 2436;
constexpr float kNotchPixels = 132;
// The landscape home bar as a fraction of the reference height.
constexpr float kLandscapeBottomFraction = 0.056f;
}  // namespace

void AutoSetAnchorPosForIphonex::Fields(engine::FieldList<AutoSetAnchorPosForIphonex>& f) {
    f.Add("mCanvas", &AutoSetAnchorPosForIphonex::mCanvas);
}

PW_REGISTER_COMPONENT(AutoSetAnchorPosForIphonex);

bool AutoSetAnchorPosForIphonex::InsetFor(int w, int h, float r, engine::Vector2& offsetMin,
                                          engine::Vector2& offsetMax) {
    if (w == kNotchedShort && h == kNotchedLong) {
        const float inset = r * kNotchPixels / static_cast<float>(kNotchedLong);
        offsetMin = {0, inset};
        offsetMax = {0, -inset};
        return true;
    }
    if (w == kNotchedLong && h == kNotchedShort) {
        const float side = r * kNotchPixels / static_cast<float>(kNotchedShort);
        offsetMin = {side, r * kLandscapeBottomFraction};
        offsetMax = {-side, 0};
        return true;
    }
    return false;
}

void AutoSetAnchorPosForIphonex::Awake() {
    engine::Vector2 offsetMin, offsetMax;
    const engine::CanvasScaler* scaler =
        mCanvas ? mCanvas->GetComponent<engine::CanvasScaler>() : nullptr;
    const float r = scaler ? scaler->referenceResolution.y : 0;
    if (!InsetFor(engine::Screen::width(), engine::Screen::height(), r, offsetMin, offsetMax))
        return;
    engine::RectTransform* rt = GetComponent<engine::RectTransform>();
    if (!rt || !scaler) {
        engine::Log::Warning("[AutoSetAnchorPosForIphonex] " + gameObject()->name() +
                             " needs a RectTransform and a canvas with a CanvasScaler");
        return;
    }
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
}
