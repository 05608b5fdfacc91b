// The screen-space canvas and its scaler, group opacity (CanvasGroup) and rectangular clipping
// (RectMask2D), and the walks that draw a canvas and find what a press lands on.
//
// A root canvas (a Canvas with no Canvas above it) covers the screen. Its size in canvas units is
// the screen size divided by the scale factor of its CanvasScaler (1 without one): with a
// reference resolution of 1080x1920 matched on width, a 540x960 screen shows 1080x1920 canvas
// units at a scale of 0.5. The canvas places its own Transform so that world positions of UI
// elements are screen pixels (origin at the bottom left). Each frame the canvas lays out its
// tree (LateUpdate) and draws it above the world in hierarchy order: parents before children,
// children in order. Canvases draw in order of sortingOrder (ties: the order they were enabled).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// How a root canvas's scale follows the screen.
class CanvasScaler final : public UIBehaviour {
  public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;  // ConstantPixelSize: screen pixels per canvas unit
    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 = scale with the width, 1 = with the height, in between: a logarithmic blend.
    float matchWidthOrHeight = 0;

    static void Fields(FieldList<CanvasScaler>& f);
    // Screen pixels per canvas unit on a screen of this size.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
};

class Canvas final : public UIBehaviour {
  public:
    int sortingOrder = 0;

    static void Fields(FieldList<Canvas>& f);
    ~Canvas() override;

    bool isRootCanvas() const;
    // The topmost Canvas at or above this one.
    Canvas* rootCanvas() const;
    // Screen pixels per canvas unit (of the root canvas).
    float scaleFactor() const;
    // The root canvas's size in canvas units.
    Vector2 size() const;

    // Matches the screen now: scale, size and the Transform (LateUpdate does this every frame).
    void UpdateScreenMapping();
    // Screen mapping and layout of this canvas's tree, now.
    void UpdateCanvas();
    // Draws the tree into `list` (the overlay pass calls this).
    void Draw(DrawList& list);
    // The topmost raycast-target graphic of this canvas under a screen point, or null.
    Graphic* Raycast(Vector2 screenPixels) const;

    // Enabled root canvases in draw order.
    static std::vector<Canvas*> RootCanvases();
    // The topmost raycast-target graphic of all canvases under a screen point, or null.
    static Graphic* RaycastAll(Vector2 screenPixels);
    // Screen mapping and layout of every root canvas, now.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    bool receivesFrameCallbacks() const override { return true; }

    static void Reset();

  private:
    void RegisterOverlayPass();
    int overlayHandle_ = 0;
    int passOrder_ = 0;  // the sorting order the drawing pass was registered with
    std::uint64_t enableSeq_ = 0;
    bool registered_ = false;
    // What the last full sync of the tree's Transforms saw (see UpdateCanvas).
    std::uint64_t syncedMoves_ = 0, syncedGeneration_ = 0;
    bool synced_ = false;
};

// Opacity, interactability and raycast blocking for a whole subtree.
class CanvasGroup final : public UIBehaviour {
  public:
    float alpha = 1;  // multiplies down the tree
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Fields(FieldList<CanvasGroup>& f);
    std::uint32_t uiKind() const override { return kUiGroup; }
};

// Clips the drawing (and the hit areas) of its children to its rectangle.
class RectMask2D final : public UIBehaviour {
  public:
    static void Fields(FieldList<RectMask2D>&) {}
    std::uint32_t uiKind() const override { return kUiMask; }
};

// Element space of `rt` (canvas units around its pivot) to screen pixels.
Affine2 ElementToScreen(const RectTransform& rt);
// A screen point in the element space of `rt`; false when the element's transform is flat.
bool ScreenPointToLocal(const RectTransform& rt, Vector2 screenPixels, Vector2& local);
// Whether `go` and its group ancestors allow interaction (inactive objects never do). `rt` is
// the object's rectangle when the caller has it at hand.
bool GroupsAllowInteraction(const GameObject* go, const RectTransform* rt = nullptr);

}  // namespace engine

PW_ENUM_NAMES(engine::CanvasScaler::ScaleMode, {"ConstantPixelSize", 0},
              {"ScaleWithScreenSize", 1});
PW_ENUM_NAMES(engine::CanvasScaler::ScreenMatchMode, {"MatchWidthOrHeight", 0}, {"Expand", 1},
              {"Shrink", 2});
