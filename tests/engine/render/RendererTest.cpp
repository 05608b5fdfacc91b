// Draw order, the enabled-renderer registry, the camera view and overlay passes.
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <map>

#include "RenderTestScene.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteMask.h"
#include "engine/serialize/SceneLoader.h"

namespace engine {
namespace {

using testing::AddCamera;
using testing::AddSprite;
using testing::FlatSprite;

class RenderSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCamera();
        FlatSprite("test/flat");
    }
    SpriteRenderer* Add(const std::string& name, int order, float z) {
        // Each renderer gets a unique tint so commands can be traced back to it.
        const float key = static_cast<float>(names_.size() + 1) / 64.0f;
        names_[key] = name;
        return AddSprite(name, "test/flat", {0, 0, z}, {key, 0, 0, 1}, order);
    }
    std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        for (const DrawCommand& c : render.drawList().commands())
            if (c.kind == CommandKind::Quad) out.push_back(names_[c.tint.r]);
        return out;
    }

    World world;
    RenderSystem render{world};
    std::map<float, std::string> names_;
};

struct OrderCase {
    const char* what;
    std::vector<std::tuple<const char*, int, float>> created;  // name, sorting order, z
    std::vector<std::string> expected;
};

TEST_F(RenderSystemTest, DrawOrderIsSortingOrderThenFartherZThenEnableOrder) {
    const OrderCase cases[] = {
        {"sorting order beats depth", {{"front", 1, 5.0f}, {"back", 0, -5.0f}}, {"back", "front"}},
        {"farther z first",
         {{"near", 0, 1.0f}, {"far", 0, 5.0f}, {"mid", 0, 3.0f}},
         {"far", "mid", "near"}},
        {"ties keep enable order",
         {{"a", 2, 0.0f}, {"b", 2, 0.0f}, {"c", 2, 0.0f}},
         {"a", "b", "c"}},
        {"negative orders",
         {{"zero", 0, 0.0f}, {"minus", -3, 0.0f}, {"plus", 7, 9.0f}},
         {"minus", "zero", "plus"}},
    };
    for (const OrderCase& c : cases) {
        std::vector<GameObject*> made;
        for (auto& [name, order, z] : c.created)
            made.push_back(Add(name, order, z)->gameObject());
        world.Step();
        EXPECT_EQ(Drawn(), c.expected) << c.what;
        for (GameObject* g : made)
            Destroy(g);
        world.Step();
    }
}

TEST_F(RenderSystemTest, SortingOrderChangesApplyNextFrame) {
    Add("a", 0, 0);
    SpriteRenderer* b = Add("b", 0, 0);
    world.Step();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"a", "b"}));
    b->SetSortingOrder(-1);
    world.Step();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(RenderSystemTest, DisabledInactiveAndDestroyedRenderersAreAbsent) {
    SpriteRenderer* disabled = Add("disabled", 0, 0);
    SpriteRenderer* inactive = Add("inactive", 0, 0);
    GameObject* parent = GameObject::Create("parent");
    SpriteRenderer* child = Add("child", 0, 0);
    child->transform()->SetParent(parent->transform());
    SpriteRenderer* destroyed = Add("destroyed", 0, 0);
    Add("kept", 0, 0);

    disabled->SetEnabled(false);
    inactive->gameObject()->SetActive(false);
    parent->SetActive(false);
    Destroy(destroyed->gameObject());
    world.Step();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"kept"}));

    // Coming back: listed again, after the renderers that stayed enabled.
    disabled->SetEnabled(true);
    parent->SetActive(true);
    world.Step();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"kept", "disabled", "child"}));
}

TEST_F(RenderSystemTest, EmptySpriteDrawsNothing) {
    SpriteRenderer* r = Add("none", 0, 0);
    r->sprite = {};
    world.Step();
    EXPECT_TRUE(render.drawList().commands().empty());
}

TEST_F(RenderSystemTest, ViewFollowsTheMainCamera) {
    Camera* cam = Camera::main();
    cam->transform()->SetPosition({2, 1, -10});
    cam->backgroundColor = {0.25f, 0.5f, 0.75f, 1};
    world.Step();
    const DrawList& list = render.drawList();
    EXPECT_EQ(list.width(), Screen::width());
    EXPECT_EQ(list.height(), Screen::height());
    const Vector2 centre = list.worldToScreen().Apply({2, 1});
    EXPECT_NEAR(centre.x, 270, 1e-3);
    EXPECT_NEAR(centre.y, 480, 1e-3);
    const Vector2 oneUp = list.worldToScreen().Apply({2, 2});
    EXPECT_NEAR(oneUp.y - centre.y, 96, 1e-3);  // 960 px / 10 units
    EXPECT_EQ(list.clearColor(), cam->backgroundColor);
}

TEST_F(RenderSystemTest, OverlayPassesDrawAfterTheWorldInOrder) {
    Add("world", 50, 0);
    std::vector<int> ran;
    auto text = [&](int tag) {
        return [&, tag](DrawList& l) {
            ran.push_back(tag);
            TextRun run;
            run.utf8 = std::to_string(tag);
            l.PushText(run);
        };
    };
    const int late = RenderSystem::AddOverlayPass(10, text(10));
    RenderSystem::AddOverlayPass(1, text(1));
    RenderSystem::AddOverlayPass(10, text(11));  // same order: after the first one added
    world.Step();
    const DrawList& list = render.drawList();
    ASSERT_EQ(list.commands().size(), 4u);
    EXPECT_EQ(list.worldCommandCount(), 1u);
    EXPECT_EQ(list.commands()[0].kind, CommandKind::Quad);
    EXPECT_EQ(ran, (std::vector<int>{1, 10, 11}));
    EXPECT_EQ(list.texts()[0].utf8, "1");

    RenderSystem::RemoveOverlayPass(late);
    ran.clear();
    world.Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 11}));
}

TEST_F(RenderSystemTest, RenderersLoadFromSceneFilesAndCloneWithTheirFields) {
    const LoadedScene scene = LoadSceneFromString(R"({"objects": [
        {"name": "Lens", "transform": {"position": [1, 0, 0]},
         "components": [{"type": "SpriteMask", "shape": "Circle", "radius": 0.75}]},
        {"name": "Hidden", "components": [{"type": "SpriteRenderer", "sprite": "test/flat",
            "color": [0, 1, 0, 1], "sortingOrder": 4, "flipX": true,
            "maskInteraction": "VisibleInsideMask"}]},
        {"name": "Stroke", "components": [{"type": "LineRenderer", "sortingOrder": 9,
            "positions": [[0, 0, 0], [1, 1, 0]], "startWidth": 0.3, "endColor": "#FF0000"}]}
    ]})",
                                                  "Render.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    auto* sprite = GameObject::Find("Hidden")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->sortingOrder(), 4);
    EXPECT_TRUE(sprite->flipX);
    EXPECT_EQ(sprite->maskInteraction, MaskInteraction::VisibleInsideMask);
    EXPECT_EQ(GameObject::Find("Lens")->GetComponent<SpriteMask>()->radius, 0.75f);

    auto* stroke = GameObject::Find("Stroke")->GetComponent<LineRenderer>();
    auto* copy = Instantiate(stroke);
    EXPECT_EQ(copy->positionCount(), 2);
    EXPECT_EQ(copy->GetPosition(1), (Vector3{1, 1, 0}));
    EXPECT_EQ(copy->sortingOrder(), 9);
    EXPECT_EQ(copy->endColor, (Color{1, 0, 0, 1}));

    world.Step();
    const DrawList& list = render.drawList();
    ASSERT_EQ(list.commands().size(), 3u);  // sprite, then both strokes (order 9)
    EXPECT_EQ(list.commands()[0].mask, MaskInteraction::VisibleInsideMask);
    EXPECT_EQ(list.maskGroups()[0].count, 1u);
    EXPECT_EQ(list.commands()[1].kind, CommandKind::Line);
    EXPECT_EQ(list.commands()[2].kind, CommandKind::Line);
}

}  // namespace
}  // namespace engine
