// ShapeTransform: a list of reference positions (transforms set in the scene) that can be
// copied onto other objects.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

class ShapeTransform : public engine::Behaviour {
  public:
    // Scene data; not read by the helpers.
    std::vector<std::int32_t> steps;
    // The reference positions.
    std::vector<engine::Ref<engine::Transform>> posList;

    // The number of reference positions.
    int totalPos() const { return static_cast<int>(posList.size()); }

    // For each index i of posList that `transforms` also has (and where both entries exist),
    // gives transforms[i] the local position of posList[i]. A null list changes nothing.
    ShapeTransform* SetChildPos(const std::vector<engine::Transform*>* transforms);

    static void Fields(engine::FieldList<ShapeTransform>& f) {
        f.Add("steps", &ShapeTransform::steps);
        f.Add("posList", &ShapeTransform::posList);
    }
};
