// The base of everything drawn in the world, and the render system that walks the enabled
// renderers into the frame's draw list (world sorted by sorting order then depth, overlays on top).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/serialize/Reflect.h"
#include "engine/world2d/Sortable.h"

namespace engine {

class World;
class SpriteMask;

// What a renderer needs to know while it draws.
struct RenderContext {
    // The mask group of the enabled SpriteMasks that act on the renderer being drawn (its
    // sorting order lies in their range).
    std::int32_t worldMasks = -1;
};

// A component that draws in the world. It is listed while active and enabled; the render system
// sorts the list by sortingOrder (low first), then world z (farther, i.e. larger z, first), then
// the order in which the renderers were enabled. Skeleton renderers and other drawers derive from
// it and push any number of commands in Draw.
class Renderer : public Component, public ISortable {
  public:
    MaskInteraction maskInteraction = MaskInteraction::None;

    int sortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Fields every renderer shares ("sortingOrder", "maskInteraction"): call
    // f.Inherit<Renderer>() from a derived type's Fields.
    static void Fields(FieldList<Renderer>& f);

    // Appends this renderer's commands to the list.
    virtual void Draw(DrawList& list, const RenderContext& context) = 0;

  protected:
    // Applies maskInteraction to a command this renderer pushed.
    void ApplyMask(DrawCommand& command, const RenderContext& context) const;
    // Derived types that override these must call them.
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderSystem;
    int sortingOrder_ = 0;
    std::uint64_t enableSeq_ = 0;
    std::int32_t slot_ = -1;
};

// Builds the draw list of a world each frame in its render phase.
//
//     engine::RenderSystem render(world);   // installs the render-phase hook
//     world.Step();                         // ... the list is rebuilt every frame
//     backend.Draw(render.drawList());
class RenderSystem {
  public:
    explicit RenderSystem(World& world);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Rebuilds the list now (the render phase calls this).
    void Build();
    const DrawList& drawList() const { return list_; }

    // Fills `list` with the world: the view of the main camera on a screen of Screen's size,
    // the enabled renderers in draw order, then the overlay passes.
    static void BuildInto(World& world, DrawList& list);

    // Overlay passes (the canvas) draw after the world, lowest `order` first, ties in the order
    // they were added. Returns a handle for RemoveOverlayPass. A pass belongs to the world that
    // is current when it is added.
    static int AddOverlayPass(int order, std::function<void(DrawList&)> pass);
    static void RemoveOverlayPass(int handle);

    // Called by the renderers and masks themselves.
    static void Register(Renderer* r);
    static void Unregister(Renderer* r);
    static void RegisterMask(SpriteMask* m);
    static void UnregisterMask(SpriteMask* m);
    // Enabled renderers, in no particular order.
    static const std::vector<Renderer*>& renderers();

    static void Reset();

  private:
    World* world_;
    DrawList list_;
};

}  // namespace engine
