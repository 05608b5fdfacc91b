// Draws a polyline through a list of points with a width and colour running from start to end.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
  public:
    float startWidth = 0.1f;  // world units
    float endWidth = 0.1f;    // world units
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    // Points are world positions when true, else positions in the object's space.
    bool useWorldSpace = true;
    bool loop = false;

    static void Fields(FieldList<LineRenderer>& f);

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; a negative count is treated as zero.
    void SetPositionCount(int count);
    // An index outside 0..positionCount-1 logs an error and changes nothing.
    void SetPosition(int index, Vector3 position);
    // An index outside the range logs an error and reads as the origin.
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& positions() const { return positions_; }

    void Draw(DrawList& list, const RenderContext& context) override;

  private:
    std::vector<Vector3> positions_;
    std::vector<Vector2> scratch_;
};

}  // namespace engine
