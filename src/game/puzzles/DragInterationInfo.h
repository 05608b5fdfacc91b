// What a drag level does with a good drop: where the drop target is, and the skeletons played
// after it, in groups split by empty entries.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "engine/skeleton/Skeleton.h"

struct DragInterationInfo {
    // Played in order after a good drop; an empty entry starts a new group, and the members
    // of a group play together.
    std::vector<engine::Ref<engine::SkeletonAnimation>> anims;
    engine::Ref<engine::Transform> target;  // the drop target

    static void Fields(engine::FieldList<DragInterationInfo>& f) {
        f.Add("anims", &DragInterationInfo::anims).Add("target", &DragInterationInfo::target);
    }

    // The groups of `anims`: [A, B, -, C] gives [A, B] and [C]; a leading or trailing empty
    // entry gives an empty group.
    std::vector<std::vector<engine::SkeletonAnimation*>> Groups() const {
        std::vector<std::vector<engine::SkeletonAnimation*>> groups(1);
        for (const auto& a : anims) {
            if (a)
                groups.back().push_back(a.get());
            else
                groups.emplace_back();
        }
        return groups;
    }
};
