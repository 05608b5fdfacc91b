// Shared fixture pieces for render tests: a world with a camera and code-made flat sprites.
#pragma once

#include <string>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Screen.h"

namespace engine::testing {

// A camera at the origin looking at +z with 5 world units of half height: on the default
// 540x960 screen one world unit is 96 pixels and the world origin is pixel (270, 480).
inline Camera* AddCamera(Color background = Color::black()) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    Camera* cam = go->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = background;
    return cam;
}

// A white sprite of `w` x `h` world units (pivot at the centre) under `id`.
inline const Sprite* FlatSprite(const std::string& id, float w = 1, float h = 1,
                                Vector2 pivot = {0.5f, 0.5f}) {
    const int tw = static_cast<int>(w * 10), th = static_cast<int>(h * 10);  // 10 texels per unit
    Sprite s;
    s.id = id;
    s.texture = Textures::FromImage(id, Image::Filled(tw, th, Color::white()));
    s.rect = {0, 0, static_cast<float>(tw), static_cast<float>(th)};
    s.pixelsPerUnit = 10;
    s.pivot = pivot;
    return SpriteRegistry::Register(s);
}

inline SpriteRenderer* AddSprite(const std::string& name, const std::string& spriteId,
                                 Vector3 position, Color color = Color::white(), int order = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = ContentId{spriteId};
    r->color = color;
    r->SetSortingOrder(order);
    return r;
}

}  // namespace engine::testing
