// The orthographic camera: what part of the world the screen shows, and conversions between
// screen pixels, viewport fractions and world units.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/serialize/Reflect.h"
#include "engine/world2d/Rect.h"

namespace engine {

// Spaces used below:
//  - screen: pixels, origin at the bottom-left corner of the screen, z = depth from the camera
//    in world units;
//  - viewport: 0..1 across the screen, origin bottom left, z = depth from the camera;
//  - world: world units. The camera looks toward +z of its own transform (position and
//    rotation; its scale is ignored), so a larger world z is farther away.
class Camera final : public Behaviour {
  public:
    // Only orthographic projection is supported; the flag is kept so content can state it.
    bool orthographic = true;
    // Half the height of the view in world units.
    float orthographicSize = 5.0f;
    // Colour the screen is cleared to before the world is drawn.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Cameras with a smaller depth draw first.
    float depth = -1.0f;
    // Visible depth range from the camera, world units.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    ~Camera() override;
    static void Fields(FieldList<Camera>& f);

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* main();
    // Enabled cameras in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // Width over height of the screen.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;
    // Half the width of the view in world units.
    float orthographicHalfWidth() const { return safeSize() * aspect(); }

    Vector3 ScreenToWorldPoint(Vector3 screenPixels) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screenPixels) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;

    // The world-space rectangle the camera shows in its own plane (for an unrotated camera).
    Rect worldRect() const;

    void OnEnable() override;
    void OnDisable() override;
    bool receivesFrameCallbacks() const override { return false; }

  private:
    // orthographicSize kept away from zero and non-finite values so conversions stay finite.
    float safeSize() const;
};

}  // namespace engine
