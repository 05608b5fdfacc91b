// A skeleton drawn inside a canvas (splash screens, popups). Its data set can be swapped and the
// view rebuilt at run time.
#pragma once

#include <string>

#include "engine/skeleton/Skeleton.h"
#include "engine/ui/Graphic.h"

namespace engine {

class SkeletonGraphic : public Graphic {
  public:
    ContentId skeletonDataAsset;    // "skeletons/<name>"
    std::string startingAnimation;  // played from Awake when set
    bool startingLoop = true;
    float timeScale = 1;
    bool unscaledTime = false;  // panels often animate while the game is paused
    // Canvas units per skeleton (world) unit.
    float referencePixelsPerUnit = 100;

    static void Fields(FieldList<SkeletonGraphic>& f);

    bool receivesFrameCallbacks() const override { return true; }
    void Awake() override;
    void Update() override;
    void Populate(DrawList& list, const DrawContext& context) override;
    bool HitsLocal(Vector2) const override { return false; }

    SkeletonInstance& skeleton() { return instance_; }
    // Shortcut for SetAnimation(0, name, loop); throws SkeletonError for a missing name.
    TrackEntry& PlayAnimation(const std::string& name, bool loop);
    // Rebuilds the view from `skeletonDataAsset` (after the field changed), replaying the
    // starting animation. Returns false (logged) when the data cannot be loaded.
    bool Initialize();
    // Swaps the data set and rebuilds.
    bool SetSkeletonData(const ContentId& id);
    bool valid() const { return instance_.data() != nullptr; }

  private:
    SkeletonInstance instance_;
};

}  // namespace engine
