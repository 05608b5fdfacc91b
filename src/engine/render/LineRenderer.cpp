// Line renderer: keeps its points and pushes one line command.
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

void LineRenderer::Fields(FieldList<LineRenderer>& f) {
    f.Add("positions", &LineRenderer::positions_)
        .Add("startWidth", &LineRenderer::startWidth)
        .Add("endWidth", &LineRenderer::endWidth)
        .Add("widthMultiplier", &LineRenderer::widthMultiplier)
        .Add("startColor", &LineRenderer::startColor)
        .Add("endColor", &LineRenderer::endColor)
        .Add("useWorldSpace", &LineRenderer::useWorldSpace)
        .Add("loop", &LineRenderer::loop)
        .Inherit<Renderer>();
}

void LineRenderer::SetPositionCount(int count) {
    positions_.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("[LineRenderer] SetPosition index " + std::to_string(index) +
                   " is out of bounds (positionCount " + std::to_string(positionCount()) + ")");
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error("[LineRenderer] GetPosition index " + std::to_string(index) +
                   " is out of bounds (positionCount " + std::to_string(positionCount()) + ")");
        return {};
    }
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::Draw(DrawList& list, const RenderContext& context) {
    if (positions_.size() < 2) return;
    scratch_.clear();
    const Affine2 m = useWorldSpace ? Affine2{} : Affine2::FromMatrix(transform()->localToWorld());
    for (const Vector3& p : positions_)
        scratch_.push_back(m.Apply(p.xy()));
    DrawCommand& c = list.PushLine(scratch_, startWidth * widthMultiplier,
                                   endWidth * widthMultiplier, startColor, endColor, loop);
    ApplyMask(c, context);
}

}  // namespace engine

PW_REGISTER_COMPONENT(engine::LineRenderer);
