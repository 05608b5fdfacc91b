// The drawing order of a component, read by hit testing to pick the topmost collider.
#pragma once

namespace engine {

// Implemented by components that draw in the world (sprite renderers and the like). A pointer
// press goes to the collider whose object draws on top: the highest sortingOrder of an enabled
// ISortable component on the collider's own object (0 when it has none), then the smaller world z.
class ISortable {
  public:
    virtual ~ISortable() = default;
    virtual int sortingOrder() const = 0;
};

}  // namespace engine
