// The daily-reward table: brain points paid on each day slot of the cycle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/serialize/Reflect.h"

struct DailyRewardData {
    std::vector<std::int32_t> lstRewardBrainPoint;  // indexed by the player's day slot

    static void Fields(engine::FieldList<DailyRewardData>& f) {
        f.Add("lstRewardBrainPoint", &DailyRewardData::lstRewardBrainPoint);
    }
};
