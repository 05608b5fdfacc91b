// One step of an option level's losing or winning scene: a skeleton to show, the animation to
// loop on it, whether the step plays, and the wait before it.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "engine/skeleton/Skeleton.h"

struct WinLoseAnim {
    engine::Ref<engine::SkeletonAnimation> anim;
    std::string animName;
    bool isShow = false;  // steps that do not play are hidden (presentation 1) or passed over
    float delay = 0.0f;   // seconds before the step is shown

    static void Fields(engine::FieldList<WinLoseAnim>& f);
};
