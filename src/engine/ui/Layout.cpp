// Layout groups, the content-size fitter and the two-axis layout pass.
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
float AxisOf(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float& Axis(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
int Padding(const RectOffset& p, int axis) {
    return axis == 0 ? p.horizontal() : p.vertical();
}
}  // namespace

// --- fields and registration ------------------------------------------------------------------

void LayoutElement::Fields(FieldList<LayoutElement>& f) {
    f.Add("ignoreLayout", &LayoutElement::ignoreLayout)
        .Add("minWidth", &LayoutElement::minWidth)
        .Add("minHeight", &LayoutElement::minHeight)
        .Add("preferredWidth", &LayoutElement::preferredWidth)
        .Add("preferredHeight", &LayoutElement::preferredHeight)
        .Add("flexibleWidth", &LayoutElement::flexibleWidth)
        .Add("flexibleHeight", &LayoutElement::flexibleHeight);
}

void LayoutGroup::Fields(FieldList<LayoutGroup>& f) {
    f.Add("padding", &LayoutGroup::padding).Add("childAlignment", &LayoutGroup::childAlignment);
}

void HorizontalOrVerticalLayoutGroup::Fields(FieldList<HorizontalOrVerticalLayoutGroup>& f) {
    f.Inherit<LayoutGroup>()
        .Add("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Add("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Add("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Add("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Add("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Add("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

void HorizontalLayoutGroup::Fields(FieldList<HorizontalLayoutGroup>& f) {
    f.Inherit<HorizontalOrVerticalLayoutGroup>();
}

void VerticalLayoutGroup::Fields(FieldList<VerticalLayoutGroup>& f) {
    f.Inherit<HorizontalOrVerticalLayoutGroup>();
}

void GridLayoutGroup::Fields(FieldList<GridLayoutGroup>& f) {
    f.Inherit<LayoutGroup>()
        .Add("cellSize", &GridLayoutGroup::cellSize)
        .Add("spacing", &GridLayoutGroup::spacing)
        .Add("startCorner", &GridLayoutGroup::startCorner)
        .Add("startAxis", &GridLayoutGroup::startAxis)
        .Add("constraint", &GridLayoutGroup::constraint)
        .Add("constraintCount", &GridLayoutGroup::constraintCount);
}

void ContentSizeFitter::Fields(FieldList<ContentSizeFitter>& f) {
    f.Add("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Add("verticalFit", &ContentSizeFitter::verticalFit);
}

PW_REGISTER_COMPONENT(LayoutElement);
PW_REGISTER_COMPONENT(HorizontalLayoutGroup);
PW_REGISTER_COMPONENT(VerticalLayoutGroup);
PW_REGISTER_COMPONENT(GridLayoutGroup);
PW_REGISTER_COMPONENT(ContentSizeFitter);

// --- LayoutGroup ------------------------------------------------------------------------------

const std::vector<RectTransform*>& LayoutGroup::CollectChildren() {
    children_.clear();
    RectTransform* own = rectTransform();
    if (!own) return children_;
    for (const ChildRect& child : own->childRects()) {
        if (child.object->destroying() || !child.object->activeSelf()) continue;
        RectTransform* rt = child.rect;
        if (!rt || rt->destroying()) continue;
        const auto* le = static_cast<const LayoutElement*>(rt->parts().element);
        if (le && le->enabled() && !le->destroying() && le->ignoreLayout) continue;
        children_.push_back(rt);
    }
    return children_;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    return GetStartOffset(axis, requiredSpaceWithoutPadding,
                          AxisOf(rectTransform()->rect().size(), axis));
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding,
                                  float available) const {
    const float required = requiredSpaceWithoutPadding + static_cast<float>(Padding(padding, axis));
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) +
           surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetTotals(float min, float preferred, float flexible, int axis) {
    totals_[0][axis] = min;
    totals_[1][axis] = preferred;
    totals_[2][axis] = flexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    Vector2 ap = child->anchoredPosition(), sd = child->sizeDelta();
    const float pv = AxisOf(child->pivot(), axis);
    Axis(sd, axis) = size;
    Axis(ap, axis) = axis == 0 ? pos + size * pv : -pos - size * (1 - pv);
    child->SetAll({0, 1}, {0, 1}, ap, sd);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    Vector2 ap = child->anchoredPosition();
    const Vector2 sd = child->sizeDelta();
    const float pv = AxisOf(child->pivot(), axis);
    const float size = AxisOf(sd, axis);
    Axis(ap, axis) = axis == 0 ? pos + size * pv : -pos - size * (1 - pv);
    child->SetAll({0, 1}, {0, 1}, ap, sd);
}

// --- horizontal and vertical groups -----------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis,
                                                    bool controlSize, bool forceExpand, float& min,
                                                    float& preferred, float& flexible) const {
    if (!controlSize) {
        min = AxisOf(child->rect().size(), axis);
        preferred = min;
        flexible = 0;
    } else {
        min = child->layoutMin[axis];
        preferred = child->layoutPreferred[axis];
        flexible = child->layoutFlexible[axis];
    }
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
    const auto& kids = CollectChildren();
    const float combinedPadding = static_cast<float>(Padding(padding, axis));
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const bool alongOtherAxis = vertical_ ^ (axis == 1);
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    for (const RectTransform* child : kids) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !kids.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetTotals(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    const auto& kids = children();
    const float size = AxisOf(rectTransform()->rect().size(), axis);
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOtherAxis = vertical_ ^ (axis == 1);
    const size_t n = kids.size();
    auto childAt = [&](size_t i) { return reverseArrangement ? kids[n - 1 - i] : kids[i]; };

    if (alongOtherAxis) {
        const float innerSize = size - static_cast<float>(Padding(padding, axis));
        for (size_t i = 0; i < n; ++i) {
            RectTransform* child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float requiredSpace =
                std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            const float startOffset = GetStartOffset(axis, requiredSpace, size);
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, requiredSpace);
            } else {
                const float offsetInCell =
                    (requiredSpace - AxisOf(child->sizeDelta(), axis)) * alignment;
                SetChildAlongAxis(child, axis, startOffset + offsetInCell);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0;
    const float surplusSpace = size - totalPreferred(axis);
    if (surplusSpace > 0) {
        if (totalFlexible(axis) == 0)
            pos = GetStartOffset(
                axis, totalPreferred(axis) - static_cast<float>(Padding(padding, axis)), size);
        else
            itemFlexibleMultiplier = surplusSpace / totalFlexible(axis);
    }
    float minMaxLerp = 0;
    if (totalMin(axis) != totalPreferred(axis))
        minMaxLerp = std::clamp((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)),
                                0.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        RectTransform* child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - AxisOf(child->sizeDelta(), axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing;
    }
}

// --- grid -------------------------------------------------------------------------------------

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    const int count = static_cast<int>(CollectChildren().size());
    const int k = std::max(1, constraintCount);
    if (axis == 0) {
        int minColumns = 1, preferredColumns = 1;
        if (constraint == Constraint::FixedColumnCount) {
            minColumns = preferredColumns = k;
        } else if (constraint == Constraint::FixedRowCount) {
            minColumns = preferredColumns = (count + k - 1) / k;
        } else {
            minColumns = 1;
            preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
        const float pad = static_cast<float>(padding.horizontal());
        SetTotals(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                  pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x,
                  -1, 0);
        return;
    }
    int minRows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = (count + k - 1) / k;
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = k;
    } else {
        const float width = rectTransform()->rect().width;
        const int cellCountX = std::max(
            1, static_cast<int>(std::floor(
                   (width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                   (cellSize.x + spacing.x))));
        minRows = (count + cellCountX - 1) / cellCountX;
    }
    const float minSpace = static_cast<float>(padding.vertical()) +
                           (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetTotals(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayout(int axis) {
    const auto& kids = children();
    const int count = static_cast<int>(kids.size());
    if (axis == 0) {
        // Sizes first; the vertical pass places the cells.
        for (RectTransform* child : kids) {
            const Vector2 ap = child->anchoredPosition();
            child->SetAll({0, 1}, {0, 1}, ap, cellSize);
        }
        return;
    }
    if (count == 0) return;
    const Vector2 size = rectTransform()->rect().size();
    const int k = std::max(1, constraintCount);
    int cellCountX = 1, cellCountY = 1;
    auto fit = [](float space, int pad, float cell, float gap) {
        if (cell + gap <= 0) return INT_MAX;
        return std::max(1, static_cast<int>(std::floor(
                               (space - static_cast<float>(pad) + gap + 0.001f) / (cell + gap))));
    };
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = k;
        if (count > cellCountX) cellCountY = (count + cellCountX - 1) / cellCountX;
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = k;
        if (count > cellCountY) cellCountX = (count + cellCountY - 1) / cellCountY;
    } else {
        cellCountX = fit(size.x, padding.horizontal(), cellSize.x, spacing.x);
        cellCountY = fit(size.y, padding.vertical(), cellSize.y, spacing.y);
    }
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis == GridAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, (count + cellsPerMainAxis - 1) / cellsPerMainAxis);
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, (count + cellsPerMainAxis - 1) / cellsPerMainAxis);
    }
    const Vector2 required{
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int px, py;
        if (startAxis == GridAxis::Horizontal) {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        RectTransform* child = kids[static_cast<size_t>(i)];
        const float x = start.x + (cellSize.x + spacing.x) * static_cast<float>(px);
        const float y = start.y + (cellSize.y + spacing.y) * static_cast<float>(py);
        const Vector2 pv = child->pivot();
        child->SetAll({0, 1}, {0, 1}, {x + cellSize.x * pv.x, -y - cellSize.y * (1 - pv.y)},
                      cellSize);
    }
}

// --- fitter -----------------------------------------------------------------------------------

void ContentSizeFitter::ApplyComputed(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const float size = mode == FitMode::MinSize ? rt->layoutMin[axis] : rt->layoutPreferred[axis];
    rt->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetLayoutHorizontal() {
    if (RectTransform* rt = rectTransform()) {
        LayoutPass::Calculate(rt, 0);
        ApplyComputed(0);
    }
}

void ContentSizeFitter::SetLayoutVertical() {
    if (RectTransform* rt = rectTransform()) {
        LayoutPass::Calculate(rt, 1);
        ApplyComputed(1);
    }
}

// --- the pass ---------------------------------------------------------------------------------

namespace {
bool Usable(const UIBehaviour* c) {
    return c && c->enabled() && !c->destroying();
}
}  // namespace

bool LayoutPass::HasLayoutBelow(const RectTransform* node) {
    const std::uint64_t generation = UiGeneration(), tree = Transform::treeChanges();
    if (node->layoutBelowGeneration_ == generation && node->layoutBelowTree_ == tree)
        return node->layoutBelow_;
    const UiParts& parts = node->parts();
    bool below = parts.layoutGroup || parts.fitter;
    // Every child is asked, so the whole subtree is stamped in one walk.
    for (const ChildRect& child : node->childRects())
        if (child.rect && !child.object->destroying() && !child.rect->destroying() &&
            HasLayoutBelow(child.rect))
            below = true;
    node->layoutBelow_ = below;
    node->layoutBelowGeneration_ = generation;
    node->layoutBelowTree_ = tree;
    return below;
}

void LayoutPass::Calculate(RectTransform* node, int axis) {
    const UiParts& parts = node->parts();
    // A group needs the sizes of all its children; elsewhere only subtrees with a group or a
    // fitter in them have sizes anyone reads.
    const bool group = Usable(parts.layoutGroup);
    for (const ChildRect& child : node->childRects()) {
        if (child.object->destroying() || !child.object->activeSelf()) continue;
        if (child.rect && !child.rect->destroying() && (group || HasLayoutBelow(child.rect)))
            Calculate(child.rect, axis);
    }
    float min = 0, preferred = 0, flexible = 0;
    if (group) {
        auto* g = static_cast<LayoutGroup*>(parts.layoutGroup);
        g->CalculateLayoutInput(axis);
        min = std::max(min, g->totalMin(axis));
        preferred = std::max(preferred, g->totalPreferred(axis));
        flexible = std::max(flexible, g->totalFlexible(axis));
    }
    for (int i = 0; i < parts.graphicCount; ++i)
        if (Usable(parts.graphics[i]))
            preferred = std::max(preferred,
                                 static_cast<Graphic*>(parts.graphics[i])->LayoutPreferred(axis));
    if (Usable(parts.element)) {
        const auto* element = static_cast<const LayoutElement*>(parts.element);
        const float m = axis == 0 ? element->minWidth : element->minHeight;
        const float p = axis == 0 ? element->preferredWidth : element->preferredHeight;
        const float f = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
        if (m >= 0) min = m;
        if (p >= 0) preferred = p;
        if (f >= 0) flexible = f;
    }
    node->layoutMin[axis] = min;
    node->layoutPreferred[axis] = std::max(preferred, min);
    node->layoutFlexible[axis] = flexible;
}

void LayoutPass::Apply(RectTransform* node, int axis) {
    const UiParts& parts = node->parts();
    if (Usable(parts.fitter)) static_cast<ContentSizeFitter*>(parts.fitter)->ApplyComputed(axis);
    if (Usable(parts.layoutGroup)) static_cast<LayoutGroup*>(parts.layoutGroup)->SetLayout(axis);
    for (const ChildRect& child : node->childRects()) {
        if (child.object->destroying() || !child.object->activeSelf()) continue;
        if (child.rect && !child.rect->destroying() && HasLayoutBelow(child.rect))
            Apply(child.rect, axis);
    }
}

void LayoutPass::Run(RectTransform* root) {
    if (!root || !root->gameObject()) return;
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis);
        Apply(root, axis);
    }
}

// --- queries ----------------------------------------------------------------------------------

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    LayoutPass::Run(root);
}

float LayoutRebuilder::GetMinSize(RectTransform* rt, int axis) {
    if (!rt) return 0;
    LayoutPass::Calculate(rt, axis);
    return rt->layoutMin[axis];
}

float LayoutRebuilder::GetPreferredSize(RectTransform* rt, int axis) {
    if (!rt) return 0;
    LayoutPass::Calculate(rt, axis);
    return rt->layoutPreferred[axis];
}

float LayoutRebuilder::GetFlexibleSize(RectTransform* rt, int axis) {
    if (!rt) return 0;
    LayoutPass::Calculate(rt, axis);
    return rt->layoutFlexible[axis];
}

}  // namespace engine
