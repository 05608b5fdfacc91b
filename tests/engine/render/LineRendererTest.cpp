// Line renderer: positions API, the line command it emits, and how the raster draws it.
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/core/Log.h"
#include "engine/render/SoftwareRaster.h"

namespace engine {
namespace {

class LineRendererTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::AddCamera(Color::black()); }
    LineRenderer* AddLine(std::vector<Vector3> points) {
        auto* l = GameObject::Create("line")->AddComponent<LineRenderer>();
        l->SetPositions(std::move(points));
        return l;
    }
    World world;
    RenderSystem render{world};
};

TEST_F(LineRendererTest, PositionsCanBeCountedSetAndRead) {
    LineRenderer* l = AddLine({});
    l->SetPositionCount(3);
    l->SetPosition(2, {1, 2, 3});
    EXPECT_EQ(l->positionCount(), 3);
    EXPECT_EQ(l->GetPosition(2), (Vector3{1, 2, 3}));
    EXPECT_EQ(l->GetPosition(0), (Vector3{}));
    l->SetPositionCount(-4);
    EXPECT_EQ(l->positionCount(), 0);
}

TEST_F(LineRendererTest, OutOfRangeIndexLogsAnErrorAndChangesNothing) {
    LogCapture log;
    LineRenderer* l = AddLine({{1, 1, 0}, {2, 2, 0}});
    l->SetPosition(2, {9, 9, 9});
    l->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(l->GetPosition(5), (Vector3{}));
    EXPECT_EQ(log.Count("out of bounds"), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetPosition index 2"));
    EXPECT_EQ(l->positions(), (std::vector<Vector3>{{1, 1, 0}, {2, 2, 0}}));
}

TEST_F(LineRendererTest, EmitsOneLineCommandWithWidthsAndColours) {
    LineRenderer* l = AddLine({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    l->startWidth = 0.2f;
    l->endWidth = 0.4f;
    l->widthMultiplier = 0.5f;
    l->startColor = {1, 0, 0, 1};
    l->endColor = {0, 0, 1, 1};
    l->SetSortingOrder(3);
    world.Step();
    const DrawList& list = render.drawList();
    ASSERT_EQ(list.commands().size(), 1u);
    const DrawCommand& c = list.commands()[0];
    ASSERT_EQ(c.kind, CommandKind::Line);
    const LineRun& run = list.lines()[c.payload];
    EXPECT_FLOAT_EQ(run.startWidth, 0.1f);
    EXPECT_FLOAT_EQ(run.endWidth, 0.2f);
    EXPECT_EQ(run.startColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(run.endColor, (Color{0, 0, 1, 1}));
    ASSERT_EQ(run.pointCount, 3u);
    EXPECT_EQ(list.linePoints()[run.firstPoint + 2], (Vector2{1, 1}));
}

TEST_F(LineRendererTest, LocalSpacePointsFollowTheObject) {
    LineRenderer* l = AddLine({{0, 0, 0}, {1, 0, 0}});
    l->useWorldSpace = false;
    l->transform()->SetPosition({5, 1, 0});
    l->transform()->SetEulerAngles({0, 0, 90});
    world.Step();
    const DrawList& list = render.drawList();
    const LineRun& run = list.lines()[list.commands()[0].payload];
    const Vector2 end = list.linePoints()[run.firstPoint + 1];
    EXPECT_NEAR(end.x, 5, 1e-5);
    EXPECT_NEAR(end.y, 2, 1e-5);
}

TEST_F(LineRendererTest, FewerThanTwoPointsDrawNothing) {
    AddLine({{0, 0, 0}});
    world.Step();
    EXPECT_TRUE(render.drawList().commands().empty());
}

TEST_F(LineRendererTest, RasterDrawsAThickGradientStroke) {
    LineRenderer* l = AddLine({{-2, 0, 0}, {2, 0, 0}});
    l->startWidth = l->endWidth = 0.25f;  // 24 pixels
    l->startColor = {1, 0, 0, 1};
    l->endColor = {0, 0, 1, 1};
    world.Step();
    SoftwareRaster raster;
    Image img;
    raster.Draw(render.drawList(), img);
    auto at = [&](Vector2 w) {
        const Vector2 s = render.drawList().worldToScreen().Apply(w);
        return img.ColorAt(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
    };
    const Color left = at({-1.9f, 0}), mid = at({0, 0}), right = at({1.9f, 0});
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(left.b, 0.1f);
    EXPECT_NEAR(mid.r, 0.5f, 0.05f);
    EXPECT_NEAR(mid.b, 0.5f, 0.05f);
    EXPECT_GT(right.b, 0.9f);
    EXPECT_EQ(at({0, 0.2f}), Color::black());   // above the stroke
    EXPECT_EQ(at({-2.3f, 0}), Color::black());  // past the round cap
}

}  // namespace
}  // namespace engine
