// ShapeTransform: copying reference positions onto other transforms, and its scene fields.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ShapeTransform.h"
#include "platform/core/World.h"

using namespace engine;

namespace {

class ShapeTransformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shape = GameObject::Create("Shape")->AddComponent<ShapeTransform>();
        for (float x : {1.0f, 2.0f, 3.0f}) {
            Transform* ref = GameObject::Create("Pos", shape->transform())->transform();
            // Gives (1,10,0), (2,20,0) and (3,30,0). All three differ in x and y, so a target that
            // received the wrong entry is noticed.
            ref->SetLocalPosition({x, x * 10, 0});
            shape->posList.emplace_back(ref);
        }
    }
    Transform* Target(Vector3 at) {
        Transform* t = GameObject::Create("Target")->transform();
        t->SetLocalPosition(at);
        return t;
    }

    // Declared before any object is created, since SetUp and Target both place their objects in
    // it.
    World world;
    ShapeTransform* shape = nullptr;
};

TEST_F(ShapeTransformTest, FewerTransformsThanPositionsMovesOnlyTheOnesGiven) {
    Transform* a = Target({-1, -1, -1});
    Transform* b = Target({-2, -2, -2});
    std::vector<Transform*> given{a, b};
    // SetChildPos returns the shape itself, so calls can be chained; it does so for a null list as
    // well.
    EXPECT_EQ(shape->SetChildPos(&given), shape);
    EXPECT_EQ(a->localPosition(), (Vector3{1, 10, 0}));
    EXPECT_EQ(b->localPosition(), (Vector3{2, 20, 0}));
    // Counts the reference positions, not the transforms passed in: two were moved, but the total
    // stays 3.
    EXPECT_EQ(shape->totalPos(), 3);
}

TEST_F(ShapeTransformTest, ExtraTransformsMissingEntriesAndAbsentListsAreLeftAlone) {
    Transform* a = Target({-1, -1, -1});
    Transform* extra = Target({-9, -9, -9});
    // Clears the reference but keeps its slot, so the later entries do not move up. The pairs are
    // a with nothing, null with (2,20,0) and the third target with (3,30,0); `extra` has no
    // partner. Skipping an entry must not shift the index.
    shape->posList[0].reset();
    std::vector<Transform*> given{a, nullptr, Target({0, 0, 0}), extra};
    shape->SetChildPos(&given);
    EXPECT_EQ(a->localPosition(), (Vector3{-1, -1, -1}));
    EXPECT_EQ(given[2]->localPosition(), (Vector3{3, 30, 0}));
    EXPECT_EQ(extra->localPosition(), (Vector3{-9, -9, -9}));
    EXPECT_EQ(shape->SetChildPos(nullptr), shape);
}

TEST(ShapeTransformFieldsTest, RegisteredWithItsSceneFields) {
    const ComponentType* type = TypeRegistry::Find("ShapeTransform");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->FindField("steps"), nullptr);
    ASSERT_NE(type->FindField("posList"), nullptr);
    EXPECT_EQ(type->FindField("posList")->type->name, "list of Ref<Transform>");
}

}  // namespace
