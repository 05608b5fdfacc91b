// Screen/viewport/world conversions of the orthographic camera and the choice of Camera::main.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Screen.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class CameraTest : public ::testing::Test {
  protected:
    Camera* MakeCamera(std::string name, Vector3 position, float size, bool mainTag = false) {
        GameObject* go = GameObject::Create(std::move(name));
        if (mainTag) go->SetTag("MainCamera");
        go->transform()->SetPosition(position);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = size;
        return cam;
    }

    World world;
};

struct ConversionCase {
    const char* label;
    int screenW, screenH;
    Vector3 cameraPos;
    float size;
    Vector3 screen;  // pixels, z = depth
    Vector3 world;
};

TEST_F(CameraTest, ScreenToWorldMapsCornersCentreAndDepth) {
    const ConversionCase cases[] = {
        // Default headless portrait screen 540x960: aspect 0.5625, half width 5 * 0.5625.
        {"bottom left", 540, 960, {0, 0, -10}, 5, {0, 0, 10}, {-2.8125f, -5, 0}},
        {"top right", 540, 960, {0, 0, -10}, 5, {540, 960, 10}, {2.8125f, 5, 0}},
        {"centre", 540, 960, {0, 0, -10}, 5, {270, 480, 0}, {0, 0, -10}},
        {"bottom right", 540, 960, {0, 0, -10}, 5, {540, 0, 3}, {2.8125f, -5, -7}},
        // Landscape 1000x500 (aspect 2), camera moved and zoomed.
        {"moved top left", 1000, 500, {3, 4, -1}, 2, {0, 500, 1}, {-1, 6, 0}},
        {"moved quarter", 1000, 500, {3, 4, -1}, 2, {750, 125, 0}, {5, 3, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Screen::SetSize(c.screenW, c.screenH);
        Camera* cam = MakeCamera(c.label, c.cameraPos, c.size);
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
        EXPECT_FLOAT_EQ(cam->aspect(),
                        static_cast<float>(c.screenW) / static_cast<float>(c.screenH));
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, ViewportAndPixelsPerUnit) {
    Camera* cam = MakeCamera("Cam", {1, 2, -10}, 4);
    ExpectNear(cam->ScreenToViewportPoint({135, 720, 5}), {0.25f, 0.75f, 5});
    ExpectNear(cam->ViewportToScreenPoint({0.25f, 0.75f, 5}), {135, 720, 5});
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 10}), {1, 6, 0});
    ExpectNear(cam->WorldToViewportPoint({1 - 4 * 0.5625f, -2, 0}), {0, 0, 10});
    EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 960.0f / 8.0f);
    const Rect r = cam->worldRect();
    EXPECT_FLOAT_EQ(r.xMin(), 1 - 2.25f);
    EXPECT_FLOAT_EQ(r.yMax(), 6);
}

TEST_F(CameraTest, RotatedCameraRoundTrips) {
    Camera* cam = MakeCamera("Cam", {2, -1, -10}, 5);
    cam->transform()->SetEulerAngles({0, 0, 90});
    // Rotated a quarter turn: the screen's up is the world's -x.
    ExpectNear(cam->ScreenToWorldPoint({270, 960, 10}), {2 - 5, -1, 0});
    for (Vector3 p : {Vector3{0, 0, 1}, Vector3{100, 900, 4}, Vector3{540, 960, 0}})
        ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(p)), p);
}

TEST_F(CameraTest, ScaleOfTheCameraObjectIsIgnored) {
    Camera* cam = MakeCamera("Cam", {0, 0, -10}, 5);
    cam->transform()->SetLocalScale({3, 3, 3});
    ExpectNear(cam->ScreenToWorldPoint({540, 960, 10}), {2.8125f, 5, 0});
}

TEST_F(CameraTest, DegenerateSizeStaysFinite) {
    Camera* cam = MakeCamera("Cam", {0, 0, 0}, 0);
    const Vector3 s = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    cam->orthographicSize = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isfinite(cam->ScreenToWorldPoint({10, 10, 0}).x));
}

TEST_F(CameraTest, MainPrefersTaggedThenFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera("First", {}, 5);
    EXPECT_EQ(Camera::main(), first);
    Camera* tagged = MakeCamera("Tagged", {}, 5, true);
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    tagged->SetEnabled(true);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject()->SetActive(true);
    Destroy(tagged->gameObject());
    world.Step();
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, SceneDataSetsTheCamerasFields) {
    LoadedScene scene = LoadSceneFromString(R"({"name": "Cam", "tag": "MainCamera",
        "transform": {"position": [1, 2, -10]},
        "components": [{"type": "Camera", "orthographicSize": 2, "backgroundColor": "#FF0000",
                        "orthographic": true}]})",
                                            "Cam.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 2);
    EXPECT_EQ(cam->backgroundColor, (Color{1, 0, 0, 1}));
    // The top edge of the 540x960 screen is the size above the camera's centre.
    ExpectNear(cam->ScreenToWorldPoint({270, 960, 10}), {1, 4, 0});
}

}  // namespace
