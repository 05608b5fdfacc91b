// TransformExtend: tween preset timing and kill rules, missing transforms, rotation reading,
// and the child and layer helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "game/foundation/ObjectPool.h"
#include "game/foundation/TransformExtend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

Transform* NewTransform(const char* name = "T", Transform* parent = nullptr) {
    return GameObject::Create(name, parent)->transform();
}

// Steps until `reached` is true; returns the world time then, or -1 after `limitSeconds`.
double TimeWhen(World& world, const std::function<bool()>& reached, double limitSeconds = 5) {
    while (world.unscaledTime() < limitSeconds) {
        world.Step();
        if (reached()) return world.unscaledTime();
    }
    return -1;
}

TEST(TransformExtendTest, DoScaleWithReversePeaksAndReturnsOnTime) {
    World world(std::make_unique<HeadlessClock>(1.0 / 1000.0));
    Transform* t = NewTransform();
    TransformExtend::DoScale(t, 1.0f, 1.2f, 0.25f, 0.01f, true);
    world.Run(9);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);  // still in the delay
    // InCubic lands on its end value only at the end, so the first exact hit is the peak.
    double peak = TimeWhen(world, [&] { return t->localScale().x == 1.2f; });
    EXPECT_NEAR(peak, 0.0975, 0.002);
    // OutCubic creeps up on its end, so the return is timed by the tween finishing.
    double back = TimeWhen(world, [&] { return Tweens::CountByTarget(t) == 0; });
    EXPECT_NEAR(back, 0.26, 0.002);
    EXPECT_EQ(t->localScale(), (Vector3{1, 1, 1}));
}

TEST(TransformExtendTest, DoScaleWithoutReverseStartsAtOnceAndKeepsOtherTweens) {
    World world;
    Transform* t = NewTransform();
    TransformExtend::DoScale(t, 1.0f, 2.0f, 0.5f, 10.0f, false);  // the delay is ignored here
    TransformExtend::DoScale(t, 1.0f, 2.0f, 0.5f);
    EXPECT_EQ(Tweens::CountByTarget(t), 2);
    world.RunFor(0.5);
    EXPECT_FLOAT_EQ(t->localScale().x, 2.0f);
}

TEST(TransformExtendTest, DoScaleWithReverseKillsARunningScaleTween) {
    World world;
    Transform* t = NewTransform();
    Tweens::Scale(t, 5.0f, 10.0f);
    world.Step();
    TransformExtend::DoScale(t, 1.0f, 1.5f, 0.2f, 0.0f, true);
    EXPECT_EQ(Tweens::CountByTarget(t), 1);
    world.RunFor(1);
    EXPECT_NEAR(t->localScale().x, 1.0f, 1e-5);
}

TEST(TransformExtendTest, MissingTransformIsLoggedByTheCheckingPresetsOnly) {
    World world;
    LogCapture log;
    TransformExtend::DoScale(nullptr, 1, 2, 1);
    TransformExtend::DoMoveZ(nullptr, 0, 1, 1);
    TransformExtend::DoRotateZ(nullptr, 90, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[TransformExtend] DoScale:  NULL"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[TransformExtend] DoMoveZ:  NULL"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[TransformExtend] DoRotateZ:  NULL"));
    log.Clear();
    TransformExtend::DoRotate(nullptr, 1, 1);
    TransformExtend::DoJump(nullptr, 1, 1, 2);
    EXPECT_TRUE(log.lines().empty());
    world.Step();
}

TEST(TransformExtendTest, DoMoveZWithReverseGoesOutAndBackThenCallsOnDoneOnce) {
    World world;
    Transform* t = NewTransform();
    Tweens::LocalMoveX(t, 9, 10);  // killed by DoMoveZ
    int done = 0;
    TransformExtend::DoMoveZ(t, 0, 5, 1.2f, 0.1f, true, [&] { ++done; });
    EXPECT_EQ(Tweens::CountByTarget(t), 1);
    double out = TimeWhen(world, [&] { return std::fabs(t->localPosition().z - 5) < 1e-4f; });
    EXPECT_NEAR(out, 0.1 + 0.84, kFrame + 1e-6);
    double back = TimeWhen(world, [&] { return done > 0; });
    EXPECT_NEAR(back, 0.1 + 1.2, 2 * kFrame);  // each of the two phases may end a frame late
    EXPECT_FLOAT_EQ(t->localPosition().z, 0);
    EXPECT_FLOAT_EQ(t->localPosition().x, 0);
    world.Run(30);
    EXPECT_EQ(done, 1);
}

TEST(TransformExtendTest, DoRotateZTurnsTheWorldRotationTheShortWay) {
    World world;
    Transform* parent = NewTransform("Parent");
    parent->SetLocalEulerAngles({0, 0, 90});
    Transform* t = NewTransform("Child", parent);
    t->SetLocalEulerAngles({0, 0, 260});  // world 350
    int done = 0;
    TransformExtend::DoRotateZ(t, 10, 1.0f, 0, [&] { ++done; });
    world.RunFor(0.35);
    EXPECT_NEAR(Mathf::DeltaAngle(0, t->eulerAngles().z), 0, 0.5);  // halfway: through 0
    world.RunFor(0.35);
    EXPECT_NEAR(Mathf::DeltaAngle(10, t->eulerAngles().z), 0, 1e-3);
    EXPECT_EQ(done, 1);
}

TEST(TransformExtendTest, DoShakeScreenReturnsHomeAndLeavesOtherTweensRunning) {
    World world;
    Transform* t = NewTransform();
    t->SetLocalPosition({1, 2, 0});
    Tweens::Scale(t, 2.0f, 5.0f);
    int done = 0;
    TransformExtend::DoShakeScreen(t, 0.5f, 0.3f, 0.2f, [&] { ++done; });
    EXPECT_EQ(Tweens::CountByTarget(t), 2);
    world.Run(6);
    EXPECT_EQ(t->localPosition(), (Vector3{1, 2, 0}));  // still in the delay
    world.RunFor(0.6);                                  // 0.7 s: delay + shake
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t->localPosition(), (Vector3{1, 2, 0}));
    EXPECT_EQ(Tweens::CountByTarget(t), 1);
}

TEST(TransformExtendTest, DoRotateTurnsOnceAroundPerLoop) {
    World world;
    Transform* t = NewTransform();
    t->SetLocalPosition({4, 3, 0});
    t->SetLocalEulerAngles({0, 0, 45});
    int done = 0;
    TransformExtend::DoRotate(
        t, 1.0f, 2, [&] { ++done; }, true);
    EXPECT_EQ(t->localPosition(), (Vector3{4, 0, 0}));
    world.RunFor(0.5);
    EXPECT_NEAR(t->localEulerAngles().z, -180, 1e-3);
    world.RunFor(1.0);
    EXPECT_NEAR(t->localEulerAngles().z, -540, 1e-3);
    EXPECT_EQ(done, 0);
    world.RunFor(0.5);
    EXPECT_NEAR(t->localEulerAngles().z, -720, 1e-3);
    EXPECT_EQ(done, 1);
}

TEST(TransformExtendTest, DoJumpGoesUpAndBackWithTheDefaultEase) {
    World world;
    Transform* t = NewTransform();
    t->SetLocalPosition({0, 1, 0});
    int done = 0;
    TransformExtend::DoJump(
        t, 0.5f, 2, 3.0f, [&] { ++done; }, true);
    world.RunFor(0.25);
    EXPECT_NEAR(t->localPosition().y, 3.0f * 0.75f, 1e-4);  // OutQuad at one half
    world.RunFor(0.25);
    EXPECT_NEAR(t->localPosition().y, 3.0f, 1e-5);
    world.RunFor(0.25);
    EXPECT_NEAR(t->localPosition().y, 3.0f * 0.75f, 1e-4);  // on the way down
    world.RunFor(0.25);
    EXPECT_NEAR(t->localPosition().y, 0.0f, 1e-5);
    EXPECT_EQ(done, 1);
}

struct RotationCase {
    float storedZ;
    float reportedZ;
};

TEST(TransformExtendTest, GetLocalRotationFoldsZIntoTheHalfOpenRange) {
    World world;
    Transform* t = NewTransform();
    const RotationCase cases[] = {{270, -90}, {180, 180}, {-90, -90}, {90, 90}, {540, 180}};
    for (const auto& c : cases) {
        t->SetLocalEulerAngles({10, 20, c.storedZ});
        Vector3 r = TransformExtend::GetLocalRotation(t);
        EXPECT_FLOAT_EQ(r.z, c.reportedZ) << "stored " << c.storedZ;
        EXPECT_FLOAT_EQ(r.x, 10);
    }
}

TEST(TransformExtendTest, AxisSettersWriteWorldOrLocalCoordinatesAndKeepTheOthers) {
    World world;
    Transform* parent = NewTransform("Parent");
    parent->SetLocalPosition({10, 0, 0});
    Transform* t = NewTransform("Child", parent);
    t->SetLocalPosition({1, 2, 3});
    TransformExtend::SetX(t, 15);
    EXPECT_EQ(t->localPosition(), (Vector3{5, 2, 3}));
    TransformExtend::SetLocalY(t, 7);
    TransformExtend::AddLocalZ(t, 1);
    EXPECT_EQ(t->localPosition(), (Vector3{5, 7, 4}));
    EXPECT_FLOAT_EQ(TransformExtend::GetPosX(t), 15);
    t->SetLocalEulerAngles({0, 30, 10});
    TransformExtend::SetLocalRotation2D(t, 45);
    EXPECT_EQ(t->localEulerAngles(), (Vector3{0, 30, 45}));
}

TEST(TransformExtendTest, ChildListsLayersAndClearingChildrenThroughThePool) {
    World world;
    Transform* root = NewTransform("Root");
    Transform* a = NewTransform("A", root);
    Transform* b = NewTransform("B", root);
    Transform* grandchild = NewTransform("G", a);
    EXPECT_EQ(TransformExtend::GetChilds(root), (std::vector<Transform*>{a, b}));
    TransformExtend::SetLayer(root, 5);
    EXPECT_EQ(root->gameObject()->layer(), 5);
    EXPECT_EQ(grandchild->gameObject()->layer(), 5);

    EXPECT_EQ(TransformExtend::ClearChild(root), root);
    EXPECT_EQ(root->childCount(), 0);  // not pool copies: detached and destroyed
    Ref<Transform> c = NewTransform("C", root);
    EXPECT_EQ(TransformExtend::RecycleChild(root), root);
    EXPECT_EQ(root->childCount(), 0);
    world.Step();
    EXPECT_TRUE(c == nullptr);
}

}  // namespace
