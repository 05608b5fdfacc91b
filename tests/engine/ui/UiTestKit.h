// Shared pieces of the UI tests: a world with a canvas, elements made by code, and pointer taps.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/world2d/Screen.h"

namespace engine::testing {

// The default 540x960 screen under a 1080x1920 reference: half a pixel per canvas unit, the
// canvas centre at pixel (270, 480).
inline Vector2 CanvasToPixels(Vector2 canvasUnits) {
    return {270 + canvasUnits.x * 0.5f, 480 + canvasUnits.y * 0.5f};
}

inline RectTransform* AddRect(GameObject* go, Vector2 anchorMin, Vector2 anchorMax,
                              Vector2 position, Vector2 sizeDelta, Vector2 pivot = {0.5f, 0.5f}) {
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) rt = go->AddComponent<RectTransform>();
    rt->SetAll(anchorMin, anchorMax, position, sizeDelta);
    rt->SetPivot(pivot);
    return rt;
}

// An element centred in its parent, `size` canvas units.
inline GameObject* Element(const std::string& name, GameObject* parent, Vector2 position,
                           Vector2 size) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    AddRect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return go;
}

// An element filling its parent.
inline GameObject* Stretched(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    AddRect(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    return go;
}

inline UIImage* AddImage(GameObject* go, Color color = Color::white()) {
    UIImage* img = go->AddComponent<UIImage>();
    img->color = color;
    return img;
}

// A world with the pointer router installed and one root canvas scaled to 1080x1920 units.
class UiWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        PointerRouter::Install(world);
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        CanvasScaler* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->UpdateScreenMapping();
    }

    void Press(Vector2 pixels) {
        InputFeed::PointerDown(pixels);
        world.Step();
    }
    void MoveTo(Vector2 pixels) {
        InputFeed::PointerMove(pixels);
        world.Step();
    }
    void Release(Vector2 pixels) {
        InputFeed::PointerUp(pixels);
        world.Step();
    }
    void Tap(Vector2 pixels) {
        Press(pixels);
        Release(pixels);
    }
    // Press, move in `steps` frames to `to`, release there.
    void Drag(Vector2 from, Vector2 to, int steps) {
        Press(from);
        for (int i = 1; i <= steps; ++i)
            MoveTo(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        Release(to);
    }

    World world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::testing
