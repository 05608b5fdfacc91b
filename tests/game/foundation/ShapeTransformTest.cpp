// ShapeTransform: copying reference positions onto other transforms, and its scene data.
#include <gtest/gtest.h>

#include <vector>

#include "game/foundation/ShapeTransform.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"

using namespace engine;

namespace {

class ShapeTransformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shape = GameObject::Create("Shape")->AddComponent<ShapeTransform>();
        for (float x : {1.0f, 2.0f, 3.0f}) {
            Transform* ref = GameObject::Create("Pos", shape->transform())->transform();
            ref->SetLocalPosition({x, x * 10, 0});
            shape->posList.emplace_back(ref);
        }
    }
    Transform* Target(Vector3 at) {
        Transform* t = GameObject::Create("Target")->transform();
        t->SetLocalPosition(at);
        return t;
    }

    World world;
    ShapeTransform* shape = nullptr;
};

TEST_F(ShapeTransformTest, FewerTransformsThanPositionsMovesOnlyTheOnesGiven) {
    Transform* a = Target({-1, -1, -1});
    Transform* b = Target({-2, -2, -2});
    std::vector<Transform*> given{a, b};
    EXPECT_EQ(shape->SetChildPos(&given), shape);
    EXPECT_EQ(a->localPosition(), (Vector3{1, 10, 0}));
    EXPECT_EQ(b->localPosition(), (Vector3{2, 20, 0}));
    EXPECT_EQ(shape->totalPos(), 3);
}

TEST_F(ShapeTransformTest, ExtraTransformsMissingEntriesAndAbsentListsAreLeftAlone) {
    Transform* a = Target({-1, -1, -1});
    Transform* extra = Target({-9, -9, -9});
    shape->posList[0].reset();
    std::vector<Transform*> given{a, nullptr, Target({0, 0, 0}), extra};
    shape->SetChildPos(&given);
    EXPECT_EQ(a->localPosition(), (Vector3{-1, -1, -1}));
    EXPECT_EQ(given[2]->localPosition(), (Vector3{3, 30, 0}));
    EXPECT_EQ(extra->localPosition(), (Vector3{-9, -9, -9}));
    EXPECT_EQ(shape->SetChildPos(nullptr), shape);
}

// Local positions are copied, not world ones: the shape and the moved objects sit in different
// places, and each moved object ends where its reference is inside the shape.
TEST_F(ShapeTransformTest, CopiesLocalPositionsBetweenObjectsAwayFromTheOrigin) {
    shape->transform()->SetPosition({5, -4, 0});
    Transform* holder = GameObject::Create("Holder")->transform();
    holder->SetPosition({-3, 7, 0});
    Transform* a = GameObject::Create("A", holder)->transform();
    Transform* b = GameObject::Create("B", holder)->transform();
    std::vector<Transform*> given{a, b};
    shape->SetChildPos(&given);
    EXPECT_EQ(a->localPosition(), (Vector3{1, 10, 0}));
    EXPECT_EQ(b->localPosition(), (Vector3{2, 20, 0}));
    EXPECT_EQ(b->position(), (Vector3{-1, 27, 0}));
}

TEST(ShapeTransformSceneTest, SceneDataListsTheReferencePositions) {
    World world;
    LoadedScene scene = LoadSceneFromString(R"({"name": "Shape",
        "components": [{"type": "ShapeTransform", "steps": [2, 1], "posList": ["Shape/P1", "Shape/P0"]}],
        "children": [{"name": "P0", "transform": {"position": [1, 0, 0]}},
                     {"name": "P1", "transform": {"position": [0, 2, 0]}}]})",
                                            "Shape.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    auto* shape = scene.roots.at(0)->GetComponent<ShapeTransform>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->steps, (std::vector<std::int32_t>{2, 1}));
    Transform* moved = GameObject::Create("Moved")->transform();
    std::vector<Transform*> given{moved};
    shape->SetChildPos(&given);
    EXPECT_EQ(moved->localPosition(), (Vector3{0, 2, 0}));  // the first entry names P1
    EXPECT_EQ(shape->totalPos(), 2);
}

}  // namespace
