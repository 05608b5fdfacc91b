// Drawable UI elements: the Graphic base, UIImage (sprite or flat colour; "Image" in content files)
// and Text (UTF-8 label).
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/Affine2.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Canvas;

// What a graphic needs while the canvas draws it.
struct DrawContext {
    Affine2 toScreen;        // element space (canvas units around the pivot) to screen pixels
    float alpha = 1;         // product of the group opacities above the element
    std::int32_t clip = -1;  // DrawList clip index, -1 = unclipped
};

// Base of everything a canvas draws. The tint is a multiplier that buttons and toggles set for
// their colour transitions; the colour is the element's own.
class Graphic : public UIBehaviour {
  public:
    Color color = Color::white();
    // Whether pointer presses can land on this graphic (and so on the controls above it).
    bool raycastTarget = true;
    // Canvas units around the rectangle that still count as a press on it, so a control drawn
    // small stays easy to touch (its look is unchanged).
    float touchMargin = 0;

    static void Fields(FieldList<Graphic>& f);

    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    // The colour drawn: colour times tint, alpha times the groups' opacity.
    Color DrawColor(float groupAlpha) const;

    // The canvas the element is drawn on (its nearest Canvas ancestor), null outside canvases.
    Canvas* canvas() const;

    // Appends the element's commands.
    virtual void Populate(DrawList& list, const DrawContext& context) = 0;
    // Whether a point in element space (canvas units around the pivot) hits the graphic.
    virtual bool HitsLocal(Vector2 local) const;
    // Natural size for layout groups and fitters (canvas units), 0 when it has none.
    virtual Vector2 PreferredSize() const { return {}; }
    // The preferred size on one axis (0 = width, 1 = height) for the layout pass.
    virtual float LayoutPreferred(int axis) const {
        const Vector2 p = PreferredSize();
        return axis == 0 ? p.x : p.y;
    }

    void Awake() override;
    std::uint32_t uiKind() const override { return kUiGraphic; }

  private:
    Color tint_ = Color::white();
};

// Corners of a sliced sprite kept at their size while the middle stretches, sprite pixels.
struct SliceBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    static void Fields(FieldList<SliceBorder>& f);
};

// A sprite (or, with no sprite, a flat rectangle of its colour). Content files call it "Image";
// the C++ name keeps it apart from engine::Image, the pixel buffer.
class UIImage final : public Graphic {
  public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };

    ContentId sprite;
    Type type = Type::Simple;  // "imageType" in content files ("type" names the component)
    bool preserveAspect = false;
    SliceBorder border;                 // used by Sliced
    float pixelsPerUnitMultiplier = 1;  // larger = thinner sliced borders
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top
    float fillAmount = 1;

    static void Fields(FieldList<UIImage>& f);

    void SetSprite(ContentId id) { sprite = std::move(id); }
    // The loaded sprite, null when none is set.
    const Sprite* loadedSprite() const;
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    void Populate(DrawList& list, const DrawContext& context) override;
    Vector2 PreferredSize() const override;

  private:
    mutable const Sprite* cached_ = nullptr;
    mutable std::string cachedId_;
    mutable std::uint32_t cachedGeneration_ = 0;
};

// A UTF-8 label laid out in its rectangle.
class Text final : public Graphic {
  public:
    std::string text;
    float fontSize = 32;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // wrap at the rectangle's width; false lets lines run past it
    // Shrinks (or grows) the font between the two sizes so the text fits its rectangle
    // without a word broken over two lines.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10;
    float resizeTextMaxSize = 40;

    static void Fields(FieldList<Text>& f);

    void SetText(std::string s) { text = std::move(s); }
    // The size the text is drawn at (fontSize unless best fit changes it), canvas units.
    float EffectiveFontSize() const;
    // Size of the text at the effective font size, wrapped at `wrapWidth` when above 0.
    Vector2 Measure(float wrapWidth) const;

    void Populate(DrawList& list, const DrawContext& context) override;
    Vector2 PreferredSize() const override;
    float LayoutPreferred(int axis) const override;
    // Preferred height when wrapped at the current width.
    float PreferredHeight() const;

  private:
    // One remembered measurement: text, size and wrap width give the same answer until changed.
    struct MeasureCache {
        std::string text;
        float size = -1, wrap = -1;
        unsigned fonts = 0;  // the font generation it was measured in
        Vector2 result;
    };
    mutable MeasureCache measure_[2];  // [0] unwrapped, [1] wrapped
    mutable MeasureCache bestFit_;
};

}  // namespace engine

PW_ENUM_NAMES(engine::UIImage::Type, {"Simple", 0}, {"Sliced", 1}, {"Filled", 2});
PW_ENUM_NAMES(engine::UIImage::FillMethod, {"Horizontal", 0}, {"Vertical", 1});
