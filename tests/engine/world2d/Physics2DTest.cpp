// Ray casts and point queries: nearest hit, layer masks, tags, point-query forms, ordering by
// sorting order then depth, and which colliders take part.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/world2d/Physics2D.h"
#include "engine/world2d/Sortable.h"

using namespace engine;

namespace {

// Stands in for a renderer: gives its object a sorting order.
class FakeRenderer : public Component, public ISortable {
  public:
    int order = 0;
    int sortingOrder() const override { return order; }
};

class Physics2DTest : public ::testing::Test {
  protected:
    BoxCollider2D* Box(std::string name, Vector3 position, Vector2 size = {1, 1}, int layer = 0) {
        GameObject* go = GameObject::Create(std::move(name));
        go->transform()->SetPosition(position);
        go->SetLayer(layer);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = size;
        return box;
    }
    static void SetOrder(Collider2D* c, int order) {
        auto* r = c->GetComponent<FakeRenderer>();
        if (!r) r = c->gameObject()->AddComponent<FakeRenderer>();
        r->order = order;
    }
    static std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs)
            out.push_back(c->gameObject()->name());
        return out;
    }

    World world;
};

using Names_ = std::vector<std::string>;

TEST_F(Physics2DTest, RaycastReturnsNearestAlongTheRay) {
    Box("Far", {8, 0, 0});
    Box("Near", {3, 0, 0});
    Box("Off", {5, 3, 0});
    const RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0}, 100);  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name(), "Near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_NEAR(hit.fraction, 0.025f, 1e-5f);
    EXPECT_EQ(hit.transform(), hit.collider->transform());

    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.4f));  // stops short
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}, 100));  // nothing behind
    const auto all = Physics2D::RaycastAll({0, 0}, {1, 0});  // unlimited length
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject()->name(), "Near");
    EXPECT_EQ(all[1].collider->gameObject()->name(), "Far");
    EXPECT_EQ(all[1].fraction, 0);
}

TEST_F(Physics2DTest, LayerMasksFilterAndIgnoreRaycastIsSkippedByDefault) {
    Box("Default", {2, 0, 0}, {1, 1}, 0);
    Box("Target", {4, 0, 0}, {1, 1}, 8);
    Box("Ignored", {1, 0, 0}, {1, 1}, 2);
    auto first = [](int mask) {
        const RaycastHit2D h = Physics2D::Raycast({0, 0}, {1, 0}, 100, mask);
        return h ? h.collider->gameObject()->name() : std::string("none");
    };
    EXPECT_EQ(first(Physics2D::DefaultRaycastLayers), "Default");
    EXPECT_EQ(first(1 << 8), "Target");
    EXPECT_EQ(first(Physics2D::AllLayers), "Ignored");
    EXPECT_EQ(first(1 << 3), "none");
    EXPECT_EQ(first(0), "none");
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), nullptr);  // only the Ignore Raycast box is there
    EXPECT_NE(Physics2D::OverlapPoint({1, 0}, Physics2D::AllLayers), nullptr);
}

TEST_F(Physics2DTest, ZeroLengthOrZeroDirectionIsAPointQuery) {
    Box("Wall", {0, 0, 0}, {2, 2})->gameObject()->SetTag("Wall");
    Box("Hint", {5, 0, 0})->gameObject()->SetTag("Hint");
    struct Case {
        Vector2 origin, direction;
        float distance;
        const char* expectedTag;  // null = no hit
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0, 1}, 0, "Wall"},   // length 0 upwards
        {{5, 0}, {0, 0}, 10, "Hint"},        // direction (0, 0), length 10
        {{2.5f, 0}, {0, 0}, 10, nullptr},    // between the two: nothing, even with length
        {{2.5f, 0}, {1, 0}, 0, nullptr},     // length 0 does not sweep
        {{0.5f, 0.5f}, {1, 0}, -3, "Wall"},  // a negative length is a point query too
    };
    for (const Case& c : cases) {
        const RaycastHit2D h = Physics2D::Raycast(c.origin, c.direction, c.distance);
        if (!c.expectedTag) {
            EXPECT_FALSE(h) << c.origin.x;
            continue;
        }
        ASSERT_TRUE(h) << c.expectedTag;
        EXPECT_TRUE(h.collider->CompareTag(c.expectedTag));
        EXPECT_EQ(h.distance, 0);
        EXPECT_EQ(h.point, c.origin);
    }
}

TEST_F(Physics2DTest, TopmostIsHigherSortingOrderThenNearerDepth) {
    auto* low = Box("Low", {0, 0, -5});  // nearest, but drawn below
    auto* high = Box("High", {0, 0, 5});
    auto* highNear = Box("HighNear", {0, 0, 1});
    Box("Plain", {0, 0, -9});  // no renderer: order 0
    SetOrder(low, -1);
    SetOrder(high, 3);
    SetOrder(highNear, 3);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})),
              (Names_{"HighNear", "High", "Plain", "Low"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), highNear);

    // Along a ray, distance comes first; equal distances fall back to the same order.
    auto* ahead = Box("Ahead", {-3, 0, 0});
    SetOrder(ahead, -100);
    const auto hits = Physics2D::RaycastAll({-10, 0}, {1, 0});
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[0].collider.get(), ahead);
    EXPECT_EQ(hits[1].collider.get(), highNear);
    EXPECT_EQ(hits[4].collider.get(), low);

    // A disabled renderer does not lift its object.
    highNear->GetComponent<FakeRenderer>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), high);

    // Same order and depth: the one enabled last is drawn last, so it is on top.
    auto* twin = Box("Twin", {0, 0, 5});
    SetOrder(twin, 3);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), twin);
    high->SetEnabled(false);
    high->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), high);
}

TEST_F(Physics2DTest, OnlyActiveEnabledLiveCollidersTakePart) {
    auto* a = Box("A", {0, 0, 0});
    auto* b = Box("B", {0, 0, 1});
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 2u);

    a->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), b);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}));

    a->SetEnabled(true);
    b->gameObject()->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 2u);

    Destroy(a->gameObject());  // gone from queries at once, freed at the end of the frame
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), b);
    world.Step();
    EXPECT_EQ(Physics2D::colliders().size(), 1u);

    // A collider in a detached template is not live until the template is adopted.
    auto detached = GameObject::CreateDetached("Template");
    detached->AddComponent<CircleCollider2D>();
    EXPECT_EQ(Physics2D::colliders().size(), 1u);
    GameObject::Adopt(std::move(detached));
    EXPECT_EQ(Physics2D::colliders().size(), 2u);
}

TEST_F(Physics2DTest, RotatedAndScaledShapesAreHitWhereTheyAre) {
    GameObject* go = GameObject::Create("Plank");
    go->transform()->SetPosition({0, 3, 0});
    go->transform()->SetEulerAngles({0, 0, 90});
    go->transform()->SetLocalScale({4, 0.5f, 1});  // a long plank stood upright: y 1..5
    go->AddComponent<BoxCollider2D>();
    const RaycastHit2D up = Physics2D::Raycast({0, -2}, {0, 1}, 10);
    ASSERT_TRUE(up);
    EXPECT_NEAR(up.distance, 3, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({0.3f, -2}, {0, 1}, 10));  // only 0.5 wide
    EXPECT_NE(Physics2D::OverlapPoint({0, 4.9f}), nullptr);

    GameObject* tri = GameObject::Create("Tri");
    tri->transform()->SetPosition({10, 0, 0});
    tri->transform()->SetEulerAngles({0, 0, 180});
    auto* poly = tri->AddComponent<PolygonCollider2D>();
    poly->points = {{0, 0}, {2, 0}, {0, 2}};  // turned: occupies x 8..10, y -2..0
    EXPECT_NE(Physics2D::OverlapPoint({9.5f, -0.2f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({10.5f, 0.5f}), nullptr);
    const RaycastHit2D h = Physics2D::Raycast({5, -0.5f}, {1, 0}, 10);
    ASSERT_TRUE(h);
    EXPECT_NEAR(h.point.x, 8.5f, 1e-4f);  // on the hypotenuse x + y = 8
}

TEST_F(Physics2DTest, NonFiniteOriginFindsNothing) {
    Box("A", {0, 0, 0}, {1000, 1000});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics2D::Raycast({nan, 0}, {1, 0}));
    EXPECT_EQ(Physics2D::OverlapPoint({0, nan}), nullptr);
}

}  // namespace
