// Pointer state over frames: one-frame down/up flags, taps inside one frame, touch phases.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { PointerRouter::Install(world); }

    // "D" down, "H" held, "U" up, "-" none, then touch count and phase.
    static std::string Snapshot() {
        std::string s;
        s += Input::GetMouseButtonDown(0) ? 'D' : '-';
        s += Input::GetMouseButton(0) ? 'H' : '-';
        s += Input::GetMouseButtonUp(0) ? 'U' : '-';
        s += std::to_string(Input::touchCount());
        if (Input::touchCount() > 0) {
            static const char* kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
            s += kPhases[static_cast<int>(Input::GetTouch(0).phase)];
        }
        return s;
    }
    std::vector<std::string> Frames(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            world.Step();
            out.push_back(Snapshot());
        }
        return out;
    }

    World world;
};

using Seq = std::vector<std::string>;

TEST_F(InputTest, PressHoldReleaseFlagsLastOneFrame) {
    EXPECT_EQ(Snapshot(), "---0");
    InputFeed::PointerDown({10, 20});
    EXPECT_EQ(Snapshot(), "---0");  // nothing changes before the next input step
    EXPECT_EQ(Frames(3), (Seq{"DH-1Began", "-H-1Stationary", "-H-1Stationary"}));
    InputFeed::PointerMove({15, 20});
    EXPECT_EQ(Frames(1), (Seq{"-H-1Moved"}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 0}));
    InputFeed::PointerUp({30, 40});
    EXPECT_EQ(Frames(2), (Seq{"--U1Ended", "---0"}));
    EXPECT_EQ(Input::mousePosition(), (Vector3{30, 40, 0}));
}

TEST_F(InputTest, TapWithinOneFrameIsSeenOverTwoFrames) {
    InputFeed::PointerDown({100, 200});
    InputFeed::PointerUp({100, 200});
    InputFeed::PointerDown({300, 400});  // a second tap queued in the same gap
    InputFeed::PointerUp();
    EXPECT_EQ(Frames(5), (Seq{"DH-1Began", "--U1Ended", "DH-1Began", "--U1Ended", "---0"}));
    EXPECT_EQ(Input::mousePosition(), (Vector3{300, 400, 0}));  // PointerUp() kept the position
}

TEST_F(InputTest, MovesBeforeAPressApplyTheSameFrameButThePressPositionIsKept) {
    InputFeed::PointerMove({5, 5});
    InputFeed::PointerDown({50, 60});
    InputFeed::PointerMove({70, 80});
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{50, 60, 0}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{}));
    world.Step();
    EXPECT_EQ(Input::mousePosition(), (Vector3{70, 80, 0}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(InputFeed::pending(), 0);
}

TEST_F(InputTest, CancelEndsThePressAndConfusedEventsOnlyMove) {
    InputFeed::PointerUp({1, 1});  // release without a press
    InputFeed::PointerDown({2, 2});
    InputFeed::PointerDown({3, 3});  // second press while held
    InputFeed::PointerCancel();
    EXPECT_EQ(Frames(3), (Seq{"DH-1Began", "--U1Canceled", "---0"}));
    EXPECT_EQ(Input::mousePosition(), (Vector3{3, 3, 0}));
}

TEST_F(InputTest, OnlyButtonZeroAndTouchZeroExist) {
    InputFeed::PointerDown({1, 1});
    world.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(2));
    LogCapture log;
    const Touch t = Input::GetTouch(1);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetTouch"));
}

TEST_F(InputTest, NonFinitePositionsAreDropped) {
    LogCapture log;
    InputFeed::PointerDown({std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(InputFeed::pending(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "non-finite"));
}

TEST(InputResetTest, ANewWorldStartsWithNoPointerAndNoQueuedEvents) {
    {
        World world;
        PointerRouter::Install(world);
        InputFeed::PointerDown({1, 1});
        world.Step();
        InputFeed::PointerMove({2, 2});
        ASSERT_TRUE(Input::GetMouseButton(0));
    }
    World world;
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(InputFeed::pending(), 0);
}

}  // namespace
