// Orthographic camera conversions and the registry behind Camera::main().
#include "engine/world2d/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/world2d/Screen.h"

namespace engine {

namespace {
std::vector<Camera*> g_cameras;

void ResetCameras() {
    g_cameras.clear();
}
[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&ResetCameras), true);
}  // namespace

Camera::~Camera() {
    std::erase(g_cameras, this);
}

void Camera::Fields(FieldList<Camera>& f) {
    f.Add("orthographic", &Camera::orthographic)
        .Add("orthographicSize", &Camera::orthographicSize)
        .Add("backgroundColor", &Camera::backgroundColor)
        .Add("depth", &Camera::depth)
        .Add("nearClipPlane", &Camera::nearClipPlane)
        .Add("farClipPlane", &Camera::farClipPlane);
}

Camera* Camera::main() {
    for (Camera* c : g_cameras)
        if (c->CompareTag("MainCamera")) return c;
    return g_cameras.empty() ? nullptr : g_cameras.front();
}

const std::vector<Camera*>& Camera::allCameras() {
    return g_cameras;
}

void Camera::OnEnable() {
    if (std::find(g_cameras.begin(), g_cameras.end(), this) == g_cameras.end())
        g_cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(g_cameras, this);
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}
int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::pixelsPerUnit() const {
    return static_cast<float>(Screen::height()) / (2.0f * safeSize());
}

float Camera::safeSize() const {
    constexpr float kMin = 1e-4f;  // world units
    if (!std::isfinite(orthographicSize)) return 5.0f;
    return std::max(std::fabs(orthographicSize), kMin);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / static_cast<float>(Screen::width()), s.y / static_cast<float>(Screen::height()),
            s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()),
            v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const float halfH = safeSize();
    const float halfW = halfH * aspect();
    const Vector3 local{(v.x - 0.5f) * 2.0f * halfW, (v.y - 0.5f) * 2.0f * halfH, v.z};
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    const float halfH = safeSize();
    const float halfW = halfH * aspect();
    const Transform* t = transform();
    const Vector3 local = t->rotation().inverse() * (w - t->position());
    return {local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPixels) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPixels));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Rect Camera::worldRect() const {
    const float halfH = safeSize();
    const float halfW = halfH * aspect();
    const Vector3 c = transform()->position();
    return {c.x - halfW, c.y - halfH, 2.0f * halfW, 2.0f * halfH};
}

}  // namespace engine

PW_REGISTER_COMPONENT(engine::Camera);
