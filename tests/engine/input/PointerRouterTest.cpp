// Pointer callbacks: down on the topmost collider, drag on each held frame after it, up
// wherever the release happens; empty space, UI hits, disabled parts and destruction.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Collider2D.h"
#include "engine/world2d/Sortable.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

// Records the pointer callbacks it receives as "object:Callback@frame".
class PointerRecorder : public Behaviour {
  public:
    std::function<void()> onDown;
    void OnMouseDown() override {
        Note("Down");
        if (onDown) onDown();
    }
    void OnMouseDrag() override { Note("Drag"); }
    void OnMouseUp() override { Note("Up"); }

  private:
    void Note(const char* what) {
        g_calls->push_back(gameObject()->name() + ":" + what + "@" +
                           std::to_string(Time::frameCount()));
    }
};

class Order : public Component, public ISortable {
  public:
    int order = 0;
    int sortingOrder() const override { return order; }
};

class PointerRouterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_calls = &calls;
        PointerRouter::Install(world);
        // Default 540x960 screen, size 5: 96 pixels per world unit, centre pixel (270, 480).
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 5;
    }
    void TearDown() override { g_calls = nullptr; }

    static Vector2 Pixels(Vector2 world) { return {270 + world.x * 96, 480 + world.y * 96}; }

    GameObject* Target(std::string name, Vector3 position, int order = 0) {
        GameObject* go = GameObject::Create(std::move(name));
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider2D>();
        go->AddComponent<PointerRecorder>();
        if (order != 0) go->AddComponent<Order>()->order = order;
        return go;
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    World world;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(PointerRouterTest, DownThenDragEachHeldFrameThenUpEvenOffTheCollider) {
    Target("Box", {1, 1, 0});
    InputFeed::PointerDown(Pixels({1, 1}));
    world.Run(3);                             // frames 1..3
    InputFeed::PointerMove(Pixels({4, -4}));  // far off the box
    world.Step();                             // frame 4
    InputFeed::PointerUp();
    world.Run(2);  // frame 5 releases, frame 6 is idle
    EXPECT_EQ(Take(), (Calls{"Box:Down@1", "Box:Drag@2", "Box:Drag@3", "Box:Drag@4", "Box:Up@5"}));
    EXPECT_EQ(PointerRouter::pressedObject(), nullptr);
}

TEST_F(PointerRouterTest, TapWithinOneFrameGivesDownThenUp) {
    Target("Box", {0, 0, 0});
    InputFeed::PointerDown(Pixels({0, 0}));
    InputFeed::PointerUp(Pixels({0, 0}));
    world.Run(3);
    EXPECT_EQ(Take(), (Calls{"Box:Down@1", "Box:Up@2"}));
}

TEST_F(PointerRouterTest, PressOnEmptySpaceCallsNothingEvenWhenDraggedOntoACollider) {
    Target("Box", {0, 0, 0});
    InputFeed::PointerDown(Pixels({2, 2}));
    world.Step();
    InputFeed::PointerMove(Pixels({0, 0}));
    world.Step();
    InputFeed::PointerUp();
    world.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerRouterTest, UiHitBlocksThePressFromWorldColliders) {
    Target("Box", {0, 0, 0});
    std::vector<Vector2> asked;
    PointerRouter::SetUiHitTest([&](Vector2 p) {
        asked.push_back(p);
        return p.y > 480;  // the UI covers the top half
    });
    InputFeed::PointerDown(Pixels({0, 0.2f}));  // over the box, but under the UI
    world.Run(2);
    InputFeed::PointerUp();
    world.Step();
    EXPECT_TRUE(Take().empty());
    ASSERT_EQ(asked.size(), 1u);  // asked once, on the press
    EXPECT_FLOAT_EQ(asked[0].y, 480 + 0.2f * 96);

    InputFeed::PointerDown(Pixels({0, -0.2f}));  // the lower half is free of UI
    InputFeed::PointerUp();
    world.Run(2);
    EXPECT_EQ(Take(), (Calls{"Box:Down@4", "Box:Up@5"}));
}

TEST_F(PointerRouterTest, UiStepRunsAfterInputIsUpdated) {
    std::vector<bool> seenDown;
    PointerRouter::SetUiStep([&] { seenDown.push_back(Input::GetMouseButtonDown(0)); });
    InputFeed::PointerDown({1, 1});
    world.Run(2);
    EXPECT_EQ(seenDown, (std::vector<bool>{true, false}));
}

TEST_F(PointerRouterTest, TopmostColliderGetsThePress) {
    Target("Back", {0, 0, -3});           // nearest, order 0
    Target("Front", {0, 0, 2}, 5);        // drawn on top
    Target("FrontNearer", {0, 0, 1}, 5);  // same order, nearer the camera
    InputFeed::PointerDown(Pixels({0, 0}));
    InputFeed::PointerUp();
    world.Run(2);
    EXPECT_EQ(Take(), (Calls{"FrontNearer:Down@1", "FrontNearer:Up@2"}));
}

TEST_F(PointerRouterTest, DisabledPartsAreSkipped) {
    GameObject* box = Target("Box", {0, 0, 0});
    GameObject* under = Target("Under", {0, 0, 5});
    box->GetComponent<BoxCollider2D>()->SetEnabled(false);  // the press falls through
    under->GetComponent<PointerRecorder>()->SetEnabled(false);
    under->AddComponent<PointerRecorder>();  // a second, enabled behaviour
    GameObject* ignored = Target("Ignored", {0, 0, -5}, 9);
    ignored->SetLayer(2);  // "Ignore Raycast" never takes presses
    InputFeed::PointerDown(Pixels({0, 0}));
    InputFeed::PointerUp();
    world.Run(2);
    EXPECT_EQ(Take(), (Calls{"Under:Down@1", "Under:Up@2"}));
}

TEST_F(PointerRouterTest, TargetDestroyedDuringThePressStopsReceiving) {
    GameObject* box = Target("Box", {0, 0, 0});
    box->GetComponent<PointerRecorder>()->onDown = [box] { Destroy(box); };
    InputFeed::PointerDown(Pixels({0, 0}));
    world.Run(2);
    InputFeed::PointerUp();
    world.Run(2);
    EXPECT_EQ(Take(), (Calls{"Box:Down@1"}));
}

TEST_F(PointerRouterTest, NoCameraWarnsOnceAndRoutesNothing) {
    Target("Box", {0, 0, 0});
    Camera::main()->SetEnabled(false);
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        InputFeed::PointerDown(Pixels({0, 0}));
        InputFeed::PointerUp();
        world.Run(2);
    }
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(log.Count("no enabled camera"), 1);
}

}  // namespace
