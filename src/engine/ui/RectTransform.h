// The layout rectangle of a UI element (anchors, pivot, anchored position, size) and the base of
// every UI component.
//
// Coordinates: a rectangle lives in its parent's rectangle. Anchors are fractions (0..1) of the
// parent's rectangle; the pivot is a fraction of the element's own rectangle; the anchored
// position is the pivot's offset from the anchor reference point, and sizeDelta is the size minus
// the anchors' span. Units are canvas units (the reference resolution's pixels, see Canvas).
// A RectTransform keeps its object's Transform in step: the local position's x and y are the
// pivot's place relative to the parent's pivot, so rotation, scale and local z of the Transform
// (and transform tweens) apply to UI elements too. A local position moved by other code (a shake,
// a transform tween) is folded back into the anchored position.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/serialize/Reflect.h"
#include "engine/world2d/Rect.h"

namespace engine {

class RectTransform;

// What a UI component is, so the canvas walks can sort components with one cast.
enum UiKind : std::uint32_t {
    kUiRect = 1u << 0,
    kUiGraphic = 1u << 1,
    kUiGroup = 1u << 2,
    kUiMask = 1u << 3,
    kUiLayoutGroup = 1u << 4,
    kUiFitter = 1u << 5,
    kUiLayoutElement = 1u << 6,
};

// Counts UI components made and destroyed; the per-object caches below are valid while it holds.
std::uint64_t UiGeneration();

// Base of every UI component. Passive unless a derived type needs frame callbacks.
class UIBehaviour : public Behaviour {
  public:
    UIBehaviour();
    ~UIBehaviour() override;
    bool receivesFrameCallbacks() const override { return false; }
    virtual std::uint32_t uiKind() const { return 0; }
    // The element's rectangle (added by the UI components that need one when missing).
    RectTransform* rectTransform() const;

  private:
    mutable RectTransform* rect_ = nullptr;
    mutable std::uint64_t rectGeneration_ = 0;
};

// The UI components of one object, sorted by kind (enabled or not; check at use).
struct UiParts {
    UIBehaviour* graphics[4] = {};
    int graphicCount = 0;
    UIBehaviour* group = nullptr;        // CanvasGroup
    UIBehaviour* mask = nullptr;         // RectMask2D
    UIBehaviour* layoutGroup = nullptr;  // a LayoutGroup
    UIBehaviour* fitter = nullptr;       // ContentSizeFitter
    UIBehaviour* element = nullptr;      // LayoutElement
};

// A child object and its rectangle (null when the child has none).
struct ChildRect {
    GameObject* object;
    RectTransform* rect;
};

class RectTransform final : public UIBehaviour {
  public:
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };

    static void Fields(FieldList<RectTransform>& f);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Sets the four values at once (one update of the Transforms).
    void SetAll(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta);

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in the element's own space: the pivot is at (0, 0).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // Sets the size along one axis keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one edge of its parent, `inset` canvas units from it, `size` long.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The four corners in world space (screen pixels for an overlay canvas): lower left, upper
    // left, upper right, lower right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The parent's rectangle, or null at the top of a UI tree.
    RectTransform* parentRect() const;
    // The object's UI components and its children's rectangles, cached between changes (the
    // canvas walks and the layout pass use these instead of searching every frame).
    const UiParts& parts() const;
    const std::vector<ChildRect>& childRects() const;
    // Brings the Transform (and the children's) in step now; the canvas does this every frame.
    void Sync();

    void Awake() override;
    void OnEnable() override;
    std::uint32_t uiKind() const override { return kUiRect; }

  private:
    friend class Canvas;
    friend struct LayoutPass;
    // The Transform's local x/y for the current values, given the parent's rectangle.
    Vector2 LocalPositionIn(const Rect& parent, bool hasParent) const;
    Rect RectIn(const Rect& parent, bool hasParent) const;
    // Writes this element's Transform and (when `deep`) its descendants'.
    void SyncWith(const Rect& parent, bool hasParent, bool deep);
    void SyncChildren(const Rect& own);
    void Changed(bool sizeChanged);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};

    // The local x/y last written to the Transform; another value there means someone moved it.
    Vector2 written_{0, 0};
    bool hasWritten_ = false;
    // Set by a root canvas, which places its own Transform on the screen.
    bool drivenByCanvas_ = false;

    mutable UiParts parts_;
    mutable std::uint64_t partsGeneration_ = 0;
    mutable std::vector<ChildRect> children_;
    mutable std::uint64_t childrenGeneration_ = 0;
    mutable GameObject* parentObject_ = nullptr;
    mutable RectTransform* parentRect_ = nullptr;
    mutable std::uint64_t parentGeneration_ = 0;
    // Whether a layout group or a size fitter sits on this element or below it (enabled or
    // not), as of the UI generation and tree changes stamped beside it.
    mutable bool layoutBelow_ = false;
    mutable std::uint64_t layoutBelowGeneration_ = 0, layoutBelowTree_ = 0;

  public:
    // Scratch of the layout pass (min, preferred, flexible per axis), canvas units.
    float layoutMin[2] = {0, 0}, layoutPreferred[2] = {0, 0}, layoutFlexible[2] = {0, 0};
};

}  // namespace engine
