// Skeleton data parsing, playback (once, looped, speed), missing names and bone following.
#include <gtest/gtest.h>

#include "../storage/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;

namespace {

const char* kArm = R"({
  "bones": [ {"name": "root"}, {"name": "arm", "parent": "root", "x": 1, "y": 0} ],
  "parts": [ {"name": "hand", "bone": "arm", "sprite": "sprites/hand"} ],
  "animations": {
    "2":    { "length": 0.5, "bones": { "arm": { "rotate": [ {"time": 0, "value": 0}, {"time": 0.5, "value": 90} ] } } },
    "3":    { "length": 1.0, "bones": { "arm": { "translate": [ {"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 2} ] } },
              "parts": { "hand": { "alpha": [ {"time": 0, "value": 1}, {"time": 1, "value": 0} ] } } },
    "hold": { "length": 1.0, "bones": { "arm": { "rotate": [ {"time": 0, "value": 10, "curve": "stepped"}, {"time": 1, "value": 50} ] } } }
  }
})";

class SkeletonTest : public ::testing::Test {
  protected:
    World world;
    std::shared_ptr<const SkeletonData> data = SkeletonData::Parse(kArm, "arm.json");
    SkeletonAnimation* Spawn() {
        auto* s = GameObject::Create("Arm")->AddComponent<SkeletonAnimation>();
        s->skeleton().SetData(data);
        return s;
    }
};

// The parts both skeleton renderers draw: only those with a sprite and some opacity, tinted by
// the renderer's colour with the pose's opacity.
TEST_F(SkeletonTest, VisiblePartsSkipPartsWithoutASpriteOrOpacity) {
    auto twoParts = SkeletonData::Parse(R"({"bones": [{"name": "root"}],
        "parts": [{"name": "hand", "bone": "root", "sprite": "sprites/hand",
                   "color": [1, 0.5, 1, 1]},
                  {"name": "socket", "bone": "root"}],
        "animations": {"fade": {"length": 1.0,
            "parts": {"hand": {"alpha": [{"time": 0, "value": 0.5}, {"time": 1, "value": 0}]}}}}})",
                                        "hand.json");
    ASSERT_TRUE(twoParts);
    SkeletonInstance skeleton;
    skeleton.SetData(twoParts);
    skeleton.SetAnimation(0, "fade", false);
    skeleton.Advance(0);
    std::vector<Color> tints;
    auto collect = [&](const Sprite&, Color tint, const Matrix4x4&) { tints.push_back(tint); };
    skeleton.ForEachVisiblePart(Color{1, 1, 0.5f, 0.8f}, collect);
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_FLOAT_EQ(tints[0].g, 0.5f);
    EXPECT_FLOAT_EQ(tints[0].b, 0.5f);
    EXPECT_FLOAT_EQ(tints[0].a, 0.4f);  // the renderer's 0.8 times the pose's 0.5
    tints.clear();
    skeleton.Advance(1.0f);  // faded out
    skeleton.ForEachVisiblePart(Color{1, 1, 1, 1}, collect);
    EXPECT_TRUE(tints.empty());
}

TEST_F(SkeletonTest, LengthsByName) {
    SkeletonInstance s;
    s.SetData(data);
    EXPECT_FLOAT_EQ(s.AnimationLength("2"), 0.5f);
    EXPECT_FLOAT_EQ(s.AnimationLength("3"), 1.0f);
    EXPECT_THROW(s.AnimationLength("walk"), SkeletonError);
    EXPECT_THROW(s.SetAnimation(0, "walk", false), SkeletonError);
    EXPECT_EQ(s.current(), nullptr);
}

TEST_F(SkeletonTest, OnceHoldsTheLastPoseAndCompletesOnce) {
    SkeletonAnimation* s = Spawn();
    int completes = 0;
    s->PlayAnimation("2", false).onComplete = [&] { ++completes; };
    world.RunFor(0.25);
    EXPECT_NEAR(s->skeleton().BoneRotation("arm"), 45, 1.0);
    world.RunFor(1.0);
    EXPECT_NEAR(s->skeleton().BoneRotation("arm"), 90, 1e-3);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(s->skeleton().current()->isComplete());
}

// An effect that is switched on for each showing plays from its start every time, but only when
// it asks to: other skeletons carry on where they were.
TEST_F(SkeletonTest, RestartOnEnablePlaysFromTheStartAtEachShowing) {
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart);
        SkeletonAnimation* s = Spawn();
        s->animationName = "2";
        s->loop = false;
        s->restartOnEnable = restart;
        s->PlayAnimation("2", false);
        world.RunFor(1.0);
        ASSERT_NEAR(s->skeleton().BoneRotation("arm"), 90, 1e-3);
        s->gameObject()->SetActive(false);
        s->gameObject()->SetActive(true);
        world.RunFor(0.25);
        EXPECT_NEAR(s->skeleton().BoneRotation("arm"), restart ? 45 : 90, 1.0);
        Destroy(s->gameObject());
        world.Step();
    }
}

TEST_F(SkeletonTest, LoopWrapsAndCompletesEveryPass) {
    SkeletonAnimation* s = Spawn();
    int completes = 0;
    s->PlayAnimation("3", true).onComplete = [&] { ++completes; };
    world.RunFor(2.5);
    EXPECT_EQ(completes, 2);
    EXPECT_NEAR(s->skeleton().BonePosition("arm").y, 1.0, 0.05);  // half way through the third pass
    EXPECT_NEAR(s->skeleton().parts()[0].alpha, 0.5, 0.05);
}

TEST_F(SkeletonTest, EntrySpeedAndSkeletonSpeedMultiply) {
    SkeletonAnimation* s = Spawn();
    s->timeScale = 2;
    s->PlayAnimation("2", false).timeScale = 0.5f;  // net speed 1
    world.RunFor(0.25);
    EXPECT_NEAR(s->skeleton().current()->trackTime, 0.25, 0.02);
    world.SetTimeScale(0);  // skeletons play in game time
    world.RunFor(1);
    EXPECT_NEAR(s->skeleton().current()->trackTime, 0.25, 0.02);
}

TEST_F(SkeletonTest, SteppedKeysHold) {
    SkeletonInstance s;
    s.SetData(data);
    s.SetAnimation(0, "hold", false);
    s.Advance(0.9f);
    EXPECT_FLOAT_EQ(s.BoneRotation("arm"), 10);
    s.Advance(0.2f);
    EXPECT_FLOAT_EQ(s.BoneRotation("arm"), 50);
}

TEST_F(SkeletonTest, BoneFollowerCopiesPositionAndRotationEachSwitchable) {
    SkeletonAnimation* s = Spawn();
    s->transform()->SetPosition({10, 0, 0});
    s->PlayAnimation("2", false);
    auto* f = GameObject::Create("Follower")->AddComponent<BoneFollower>();
    f->transform()->SetPosition({0, 0, 5});
    f->skeletonAnimation = s;
    f->boneName = "arm";
    world.RunFor(1);
    EXPECT_NEAR(f->transform()->position().x, 11, 1e-4);
    EXPECT_NEAR(f->transform()->position().z, 5, 1e-4);
    EXPECT_NEAR(f->transform()->eulerAngles().z, 90, 1e-3);
    f->followBonePosition = false;
    s->transform()->SetPosition({20, 0, 0});
    world.Step();
    EXPECT_NEAR(f->transform()->position().x, 11, 1e-4);
}

TEST_F(SkeletonTest, BadFilesNameTheFaultyEntry) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"bones": []})", "at least one bone"},
        {R"({"bones": [{"name": "a", "parent": "b"}]})", "bones[0]: parent 'b'"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {}}})",
         "animations.x: needs a 'length'"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"length": 1, "bones": {"q": {}}}}})",
         "animations.x.bones.q: unknown bone"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"length": 1, "bones": {"a": {"rotate": [{"time": 2}]}}}}})",
         "time outside"},
        {"not json", "not a JSON object"},
        // Beyond float range: it would become infinity, which no file can hold.
        {R"({"bones": [{"name": "a", "x": 1e39}]})", "bones[0]: 'x' is out of range"},
        {R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "color": [1, 1, -1e300]}]})",
         "'color' is out of range"},
    };
    for (const Case& c : cases) {
        try {
            SkeletonData::Parse(c.json, "bad.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const SkeletonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos);
        }
    }
}

TEST_F(SkeletonTest, MissingDataFileLogsAndLeavesAnEmptySkeleton) {
    LogCapture log;
    auto* go = GameObject::Create("Ghost");
    go->SetActive(false);
    auto* s = go->AddComponent<SkeletonAnimation>();
    s->skeletonData = {"skeletons/does_not_exist"};
    go->SetActive(true);
    EXPECT_FALSE(s->valid());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot open skeleton file"));
    world.Step();  // updating an empty skeleton is harmless
}

// Ids name files in the content folder; one that leads outside it is refused even when the
// file there is a valid skeleton.
TEST_F(SkeletonTest, IdsOutsideTheContentFolderAreRefused) {
    engine::testing::TempFolder outside;
    engine::testing::WriteText(outside / "arm.json", kArm);
    const std::string up = "../../../../../../../../../.." + outside.path().string() + "/arm";
    const std::string ids[] = {(outside / "arm").string(), (outside / "arm.json").string(), up,
                               "skeletons/../../" + outside.path().filename().string() + "/arm"};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_THROW(SkeletonData::Get(id), SkeletonError);
        LogCapture log;
        auto* go = GameObject::Create("Outsider");
        go->SetActive(false);
        auto* s = go->AddComponent<SkeletonAnimation>();
        s->skeletonData = {id};
        go->SetActive(true);
        EXPECT_FALSE(s->valid());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "inside the content folder"));
    }
}

}  // namespace
