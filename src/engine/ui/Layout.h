// Automatic layout: horizontal, vertical and grid layout groups, the content-size fitter, layout
// overrides per element, and the layout pass that the canvas runs every frame.
//
// Every element has a minimum, a preferred and a flexible size per axis (canvas units). Images
// prefer their sprite's size, texts their text's size, groups the size their children need;
// a LayoutElement overrides any of them. The pass runs the horizontal axis first (sizes bottom
// up, then placement top down), then the vertical axis, so wrapped text knows its width before
// its height is asked for. Groups place their active children (those without ignoreLayout) by
// anchoring them to their top-left corner; fitters size their own rectangle.
#pragma once

#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// Overrides the layout sizes of its element; negative values leave the element's own.
class LayoutElement final : public UIBehaviour {
  public:
    bool ignoreLayout = false;  // the element is not placed by its parent's group
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    static void Fields(FieldList<LayoutElement>& f);
    std::uint32_t uiKind() const override { return kUiLayoutElement; }
};

// Base of the layout groups: padding and the alignment of the children in the free space.
class LayoutGroup : public UIBehaviour {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    static void Fields(FieldList<LayoutGroup>& f);
    std::uint32_t uiKind() const override { return kUiLayoutGroup; }

    // The group's own minimum, preferred and flexible size on `axis` (0 = width, 1 = height),
    // from its children's sizes (which the pass has computed already).
    virtual void CalculateLayoutInput(int axis) = 0;
    // Sizes and places the children on `axis`.
    virtual void SetLayout(int axis) = 0;

    float totalMin(int axis) const { return totals_[0][axis]; }
    float totalPreferred(int axis) const { return totals_[1][axis]; }
    float totalFlexible(int axis) const { return totals_[2][axis]; }

  protected:
    // The children the group places, collected by CalculateLayoutInput(0).
    const std::vector<RectTransform*>& CollectChildren();
    const std::vector<RectTransform*>& children() const { return children_; }
    float AlignmentOnAxis(int axis) const;
    // Offset of content `requiredSpaceWithoutPadding` long from the start edge on `axis`.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // The same for a group `available` units long on that axis.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding, float available) const;
    void SetTotals(float min, float preferred, float flexible, int axis);
    // Anchors the child to the group's top-left corner, `pos` in from the start edge.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

  private:
    std::vector<RectTransform*> children_;
    float totals_[3][2] = {};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;

    static void Fields(FieldList<HorizontalOrVerticalLayoutGroup>& f);
    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    void GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand,
                       float& min, float& preferred, float& flexible) const;
    bool vertical_;
};

// Places its children left to right.
class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    static void Fields(FieldList<HorizontalLayoutGroup>& f);
};

// Places its children top to bottom.
class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    static void Fields(FieldList<VerticalLayoutGroup>& f);
};

// Places its children in cells of one size, row by row or column by column.
class GridLayoutGroup final : public LayoutGroup {
  public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class GridAxis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    static void Fields(FieldList<GridLayoutGroup>& f);
    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
};

// Sizes its own rectangle to its content's minimum or preferred size.
class ContentSizeFitter final : public UIBehaviour {
  public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    static void Fields(FieldList<ContentSizeFitter>& f);
    std::uint32_t uiKind() const override { return kUiFitter; }

    // Recomputes the content's size now and applies it on one axis.
    void SetLayoutHorizontal();
    void SetLayoutVertical();
    // Applies the sizes the layout pass computed (used by the pass).
    void ApplyComputed(int axis);
};

// Layout queries and immediate rebuilds.
class LayoutRebuilder {
  public:
    // Runs the layout pass on `root` and everything under it now.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // The element's layout sizes, computed now from its subtree.
    static float GetMinSize(RectTransform* rt, int axis);
    static float GetPreferredSize(RectTransform* rt, int axis);
    static float GetFlexibleSize(RectTransform* rt, int axis);
};

// The pass itself (the canvas runs it every frame).
struct LayoutPass {
    static void Run(RectTransform* root);
    // Bottom-up sizes of `node`'s subtree on `axis` into the RectTransforms' scratch.
    static void Calculate(RectTransform* node, int axis);
    // Top-down placement on `axis` by the groups and fitters of the subtree.
    static void Apply(RectTransform* node, int axis);
    // Whether a layout group or size fitter sits on `node` or below it: the pass only walks
    // into such subtrees (and into the children a group sizes).
    static bool HasLayoutBelow(const RectTransform* node);
};

}  // namespace engine

PW_ENUM_NAMES(engine::GridLayoutGroup::Corner, {"UpperLeft", 0}, {"UpperRight", 1},
              {"LowerLeft", 2}, {"LowerRight", 3});
PW_ENUM_NAMES(engine::GridLayoutGroup::GridAxis, {"Horizontal", 0}, {"Vertical", 1});
PW_ENUM_NAMES(engine::GridLayoutGroup::Constraint, {"Flexible", 0}, {"FixedColumnCount", 1},
              {"FixedRowCount", 2});
PW_ENUM_NAMES(engine::ContentSizeFitter::FitMode, {"Unconstrained", 0}, {"MinSize", 1},
              {"PreferredSize", 2});
