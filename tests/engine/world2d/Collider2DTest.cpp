// Collider shapes under world transforms: point containment, bounds and ray crossings.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/world2d/Collider2D.h"

using namespace engine;

namespace {

class Collider2DTest : public ::testing::Test {
  protected:
    template <class T>
    T* Make(Vector3 position = {}, float rotationDeg = 0, Vector3 scale = {1, 1, 1},
            Transform* parent = nullptr) {
        GameObject* go = GameObject::Create("Shape", parent);
        go->transform()->SetLocalPosition(position);
        go->transform()->SetLocalEulerAngles({0, 0, rotationDeg});
        go->transform()->SetLocalScale(scale);
        return go->AddComponent<T>();
    }

    World world;
};

struct PointCase {
    Vector2 point;
    bool inside;
};

void ExpectPoints(const Collider2D& c, std::initializer_list<PointCase> cases) {
    for (const PointCase& pc : cases)
        EXPECT_EQ(c.OverlapPoint(pc.point), pc.inside)
            << "(" << pc.point.x << ", " << pc.point.y << ")";
}

TEST_F(Collider2DTest, BoxFollowsPositionRotationScaleAndOffset) {
    // 2x1 box, scaled x3 in x, turned 90 degrees: it spans 1 wide and 6 tall around (5, 5);
    // the offset (0.5 local x, scaled and turned) moves it 1.5 world units up: y 3.5..9.5.
    auto* box = Make<BoxCollider2D>({5, 5, 0}, 90, {3, 1, 1});
    box->size = {2, 1};
    box->offset = {0.5f, 0};
    ExpectPoints(*box, {{{5, 5}, true},
                        {{5, 9.4f}, true},
                        {{5, 3.6f}, true},
                        {{5, 3.4f}, false},
                        {{5.6f, 5}, false},
                        {{5.45f, 8}, true},
                        {{5.5f, 5}, true}});  // exactly on an edge counts
    const Rect b = box->bounds();
    EXPECT_NEAR(b.xMin(), 4.5f, 1e-4f);
    EXPECT_NEAR(b.yMin(), 3.5f, 1e-4f);
    EXPECT_NEAR(b.xMax(), 5.5f, 1e-4f);
    EXPECT_NEAR(b.yMax(), 9.5f, 1e-4f);
}

TEST_F(Collider2DTest, BoxUnderRotatedParentAndDiagonalTurn) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 45});
    parent->transform()->SetLocalScale({2, 2, 1});
    auto* box = Make<BoxCollider2D>({}, 0, {1, 1, 1}, parent->transform());
    // A unit box doubled and turned 45 degrees: a diamond reaching sqrt(2) from (10, 0).
    ExpectPoints(
        *box,
        {{{10, 1.4f}, true}, {{11.4f, 0}, true}, {{10.9f, 0.9f}, false}, {{10.6f, 0.6f}, true}});
}

TEST_F(Collider2DTest, CircleGrowsWithTheLargerScale) {
    auto* circle = Make<CircleCollider2D>({1, 1, 0}, 30, {2, 0.5f, 1});
    circle->radius = 1;
    circle->offset = {1, 0};  // local x, turned 30 degrees and doubled
    const Vector2 c = circle->worldCenter();
    EXPECT_NEAR(c.x, 1 + 2 * std::cos(Mathf::Deg2Rad * 30), 1e-4f);
    EXPECT_NEAR(c.y, 1 + 2 * std::sin(Mathf::Deg2Rad * 30), 1e-4f);
    EXPECT_FLOAT_EQ(circle->worldRadius(), 2);
    ExpectPoints(*circle, {{c + Vector2{0, 1.99f}, true}, {c + Vector2{-2.01f, 0}, false}});
}

TEST_F(Collider2DTest, ConcavePolygonWithOffsetAndScale) {
    // An L shape: the notch at the top right is outside.
    auto* poly = Make<PolygonCollider2D>({0, 0, 0}, 0, {2, 2, 1});
    poly->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    poly->offset = {-1, -1};
    ExpectPoints(*poly, {{{-1.5f, -1.5f}, true},
                         {{1.5f, -1.5f}, true},
                         {{-1.5f, 1.5f}, true},
                         {{1.5f, 1.5f}, false},  // the notch
                         {{2.1f, -1}, false}});

    poly->points = {{0, 0}, {1, 1}};  // fewer than three points cover nothing
    EXPECT_FALSE(poly->OverlapPoint({0, 0}));
}

TEST_F(Collider2DTest, DisabledOrInactiveDoesNotOverlap) {
    auto* box = Make<BoxCollider2D>();
    EXPECT_TRUE(box->OverlapPoint({0, 0}));
    box->SetEnabled(false);
    EXPECT_FALSE(box->OverlapPoint({0, 0}));
    EXPECT_TRUE(box->ContainsPoint({0, 0}));  // the raw shape test ignores the state
    box->SetEnabled(true);
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(box->OverlapPoint({0, 0}));
}

TEST_F(Collider2DTest, RayCrossingsReportDistancePointAndNormal) {
    auto* box = Make<BoxCollider2D>({5, 0, 0}, 0, {2, 2, 1});  // spans x 4..6, y -1..1
    auto* circle = Make<CircleCollider2D>({0, 5, 0});
    auto* poly = Make<PolygonCollider2D>({-5, 0, 0}, 90);
    poly->points = {{-1, -1}, {1, -1}, {0, 1}};  // turned: apex points to -x

    ShapeHit h;
    ASSERT_TRUE(box->IntersectRay({0, 0}, {1, 0}, 100, h));
    EXPECT_NEAR(h.distance, 4, 1e-4f);
    EXPECT_NEAR(h.point.x, 4, 1e-4f);
    EXPECT_NEAR(h.normal.x, -1, 1e-4f);
    EXPECT_FALSE(box->IntersectRay({0, 0}, {1, 0}, 3.9f, h));  // too short
    EXPECT_FALSE(box->IntersectRay({0, 0}, {-1, 0}, 100, h));  // behind the origin

    ASSERT_TRUE(circle->IntersectRay({0, 0}, {0, 1}, 100, h));
    EXPECT_NEAR(h.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(h.normal.y, -1, 1e-4f);

    ASSERT_TRUE(poly->IntersectRay({0, 0}, {-1, 0}, 100, h));
    EXPECT_NEAR(h.distance, 4, 1e-4f);  // the base of the triangle faces +x after the turn
    EXPECT_NEAR(h.normal.x, 1, 1e-4f);

    // Starting inside: met at once, normal against the ray.
    ASSERT_TRUE(box->IntersectRay({5, 0}, {0, 1}, 100, h));
    EXPECT_EQ(h.distance, 0);
    EXPECT_NEAR(h.normal.y, -1, 1e-4f);
}

TEST_F(Collider2DTest, SceneDataShapesEachCollider) {
    LoadedScene scene = LoadSceneFromString(R"({"objects": [
        {"name": "Box", "components": [{"type": "BoxCollider2D", "size": [2, 1], "offset": [1, 0]}]},
        {"name": "Circle", "components": [{"type": "CircleCollider2D", "radius": 2}]},
        {"name": "Polygon", "components": [{"type": "PolygonCollider2D", "isTrigger": true,
                                            "points": [[0, 0], [4, 0], [0, 4]]}]}]})",
                                            "Shapes.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    auto* box = scene.roots.at(0)->GetComponent<BoxCollider2D>();
    auto* circle = scene.roots.at(1)->GetComponent<CircleCollider2D>();
    auto* polygon = scene.roots.at(2)->GetComponent<PolygonCollider2D>();
    ASSERT_TRUE(box && circle && polygon);
    EXPECT_TRUE(box->OverlapPoint({1.9f, 0.4f}));
    EXPECT_FALSE(box->OverlapPoint({-0.1f, 0}));  // shifted right by the offset
    EXPECT_TRUE(circle->OverlapPoint({0, 1.9f}));
    EXPECT_FALSE(circle->OverlapPoint({1.5f, 1.5f}));
    EXPECT_TRUE(polygon->OverlapPoint({1, 1}));
    EXPECT_FALSE(polygon->OverlapPoint({3, 3}));
    EXPECT_TRUE(polygon->isTrigger);
    EXPECT_FALSE(box->isTrigger);
}

}  // namespace
