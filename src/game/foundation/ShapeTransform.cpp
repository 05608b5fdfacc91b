// ShapeTransform: copying the reference positions onto other transforms.
#include "game/foundation/ShapeTransform.h"

PW_REGISTER_COMPONENT(ShapeTransform);

ShapeTransform* ShapeTransform::SetChildPos(const std::vector<engine::Transform*>* transforms) {
    if (!transforms) return this;
    for (size_t i = 0; i < posList.size() && i < transforms->size(); ++i) {
        engine::Transform* reference = posList[i].get();
        engine::Transform* moved = (*transforms)[i];
        if (!reference || !moved) continue;
        moved->SetLocalPosition(reference->localPosition());
    }
    return this;
}
