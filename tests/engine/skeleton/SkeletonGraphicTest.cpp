// Skeletons inside a canvas: drawn in screen space at the element, advanced each frame, and
// rebuilt when their data set is swapped.
#include <gtest/gtest.h>

#include "../ui/UiTestKit.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonGraphic.h"

using namespace engine;
using namespace engine::testing;

namespace {

class SkeletonGraphicTest : public UiWorld {
  protected:
    SkeletonGraphic* Make(const std::string& data, const std::string& animation) {
        GameObject* go = Element("Splash", canvasObject, {0, 0}, {400, 400});
        go->SetActive(false);
        auto* g = go->AddComponent<SkeletonGraphic>();
        g->skeletonDataAsset = {data};
        g->startingAnimation = animation;
        go->SetActive(true);
        return g;
    }
    int ScreenQuads() {
        DrawList list;
        RenderSystem::BuildInto(world, list);
        int n = 0;
        for (const DrawCommand& c : list.commands())
            if (c.kind == CommandKind::Quad && c.space == DrawSpace::Screen) ++n;
        return n;
    }
};

TEST_F(SkeletonGraphicTest, DrawsItsPartsInTheCanvasAndAnimates) {
    SkeletonGraphic* g = Make("skeletons/sandbox_lamp", "idle");
    ASSERT_TRUE(g->valid());
    world.Step();
    EXPECT_EQ(ScreenQuads(), 2);  // lamp and star
    float before = g->skeleton().current()->trackTime;
    world.RunFor(0.5);
    EXPECT_GT(g->skeleton().current()->trackTime, before + 0.4f);
}

TEST_F(SkeletonGraphicTest, UnscaledTimeKeepsPlayingWhileTheGameIsPaused) {
    SkeletonGraphic* g = Make("skeletons/sandbox_lamp", "idle");
    g->unscaledTime = true;
    world.SetTimeScale(0);
    world.RunFor(0.5);
    EXPECT_NEAR(g->skeleton().current()->trackTime, 0.5f, 0.05f);
}

TEST_F(SkeletonGraphicTest, SwappingTheDataSetRebuildsAndAMissingOneIsLogged) {
    LogCapture log;
    SkeletonGraphic* g = Make("skeletons/sandbox_lamp", "idle");
    EXPECT_FALSE(g->SetSkeletonData({"skeletons/not_there"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not_there"));
    EXPECT_TRUE(g->SetSkeletonData({"skeletons/sandbox_lamp"}));
    EXPECT_EQ(g->skeleton().current()->animationName, "idle");
    EXPECT_THROW(g->PlayAnimation("walk", true), SkeletonError);
}

}  // namespace
