// One tracked target of a level, for hint bookkeeping. Its hint sprite is the last child of
// its object, inactive until a hint chooses the target.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

struct MainItem {
    engine::Ref<engine::Transform> transform;
    std::int32_t index = 0;
    bool isHintChosen = false;  // a hint currently points at this target
    bool isFinish = false;      // this target is done

    static void Fields(engine::FieldList<MainItem>& f) {
        f.Add("transform", &MainItem::transform)
            .Add("index", &MainItem::index)
            .Add("isHintChosen", &MainItem::isHintChosen)
            .Add("isFinish", &MainItem::isFinish);
    }
};
