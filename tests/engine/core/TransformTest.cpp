// Transform: world values through parents, cache invalidation, reparenting and tree queries.
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

class TransformTest : public ::testing::Test {
  protected:
    World world;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    Transform* p = parent->transform();
    Transform* c = child->transform();
};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalEulerAngles({0, 0, 90});
    p->SetLocalScale({2, 2, 1});
    c->SetLocalPosition({1, 0, 0});
    ExpectNear(c->position(), {10, 2, 0});
    EXPECT_NEAR(c->eulerAngles().z, 90, 1e-4);
    ExpectNear(c->lossyScale(), {2, 2, 1});
    ExpectNear(c->TransformDirection({1, 0, 0}), {0, 1, 0});
    // Moving the parent moves the child: the cached world matrix is invalidated.
    p->SetLocalPosition({0, 0, 0});
    ExpectNear(c->position(), {0, 2, 0});
}

TEST_F(TransformTest, GrandchildCacheIsInvalidatedByTheRoot) {
    GameObject* g = GameObject::Create("G", c);
    g->transform()->SetLocalPosition({0, 1, 0});
    ExpectNear(g->transform()->position(), {0, 1, 0});  // caches are now clean
    p->SetLocalPosition({5, 0, 0});
    ExpectNear(g->transform()->position(), {5, 1, 0});
}

TEST_F(TransformTest, SettingWorldValuesSolvesForLocalOnes) {
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalEulerAngles({0, 0, 90});
    p->SetLocalScale({2, 2, 1});
    c->SetPosition({10, 4, 0});
    ExpectNear(c->localPosition(), {2, 0, 0});
    c->SetEulerAngles({0, 0, 120});
    EXPECT_NEAR(c->localEulerAngles().z, 30, 1e-3);
    ExpectNear(c->InverseTransformPoint(c->TransformPoint({3, -1, 0})), {3, -1, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalEulerAngles({0, 0, 90});
    p->SetLocalScale({2, 2, 1});
    c->SetLocalPosition({1, 0, 0});
    c->SetParent(nullptr);
    ExpectNear(c->position(), {10, 2, 0});
    EXPECT_NEAR(c->localEulerAngles().z, 90, 1e-4);
    ExpectNear(c->localScale(), {2, 2, 1});

    GameObject* other = GameObject::Create("O");
    other->transform()->SetLocalPosition({0, 5, 0});
    c->SetParent(other->transform(), false);
    ExpectNear(c->localPosition(), {10, 2, 0});  // local values kept, so the world pose moves
    ExpectNear(c->position(), {10, 7, 0});
    EXPECT_EQ(c->root(), other->transform());
    EXPECT_TRUE(c->IsChildOf(other->transform()));
    EXPECT_FALSE(c->IsChildOf(p));
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDeactivates) {
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    c->SetParent(off->transform());
    EXPECT_FALSE(child->activeInHierarchy());
    c->SetParent(p);
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(TransformTest, SiblingIndexAndFind) {
    GameObject* b = GameObject::Create("B", p);
    GameObject::Create("X", b->transform());
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), b->transform());
    EXPECT_EQ(c->GetSiblingIndex(), 1);
    b->transform()->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(1), b->transform());
    c->SetSiblingIndex(99);  // clamped to the last slot
    EXPECT_EQ(c->GetSiblingIndex(), 1);
    EXPECT_EQ(p->Find("B/X")->gameObject()->name(), "X");
    EXPECT_EQ(p->Find("B/Y"), nullptr);
    EXPECT_EQ(p->childCount(), 2);
    EXPECT_THROW(p->GetChild(5), std::out_of_range);
}

TEST_F(TransformTest, FindSkipsAChildBeingDestroyed) {
    Destroy(child);
    EXPECT_EQ(p->Find("C"), nullptr);
}

TEST_F(TransformTest, ParentingUnderOwnChildIsRefused) {
    LogCapture log;
    p->SetParent(c);
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_EQ(c->parent(), p);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "own child"));
}

}  // namespace
