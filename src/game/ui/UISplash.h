// The splash panel: a loading bar and a skeleton animation that changes its look every few
// seconds.
#pragma once

#include <vector>

#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Slider.h"
#include "game/ui/UICore.h"

class UISplash : public UICore {
  public:
    engine::Ref<engine::Slider> sld;
    // The splash's own animation view (not the panel's UIAnimation, which UICore keeps).
    engine::Ref<engine::SkeletonGraphic> anim;
    std::vector<engine::ContentId> listAsset;
    float deltaTime = 0;  // seconds since the last change of look
    float interval = 3;   // seconds between changes of look
    int index = 0;        // the data set shown

    static void Fields(engine::FieldList<UISplash>& f);

    void Start() override;
    void Update() override;
    void Setpercent(float percent);

  private:
    void ShowRandomLook();
    void ShowLook(int look);
};
