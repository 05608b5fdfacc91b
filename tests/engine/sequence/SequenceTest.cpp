// Timed sequences: waits on both clocks, predicates, nesting, and the ways a sequence stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sequence/Sequence.h"

using namespace engine;

namespace {

class Host : public Behaviour {};

struct Trace {
    std::vector<std::pair<std::string, int>> marks;  // label, frame
    void Mark(const std::string& label) {
        marks.emplace_back(label, World::current()->frameCount());
    }
    int FrameOf(const std::string& label) const {
        for (auto& [l, f] : marks)
            if (l == label) return f;
        return -1;
    }
};

Sequence WaitGame(Trace& t, double s) {
    t.Mark("start");
    co_await Seconds{s};
    t.Mark("game");
}

Sequence WaitReal(Trace& t, double s) {
    co_await RealSeconds{s};
    t.Mark("real");
}

class SequenceTest : public ::testing::Test {
  protected:
    World world;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    Trace trace;
};

TEST_F(SequenceTest, RunsSynchronouslyToFirstWaitThenResumesOnTime) {
    host->StartSequence(WaitGame(trace, 0.5));
    EXPECT_EQ(trace.FrameOf("start"), 0);
    world.Run(29);
    EXPECT_EQ(trace.FrameOf("game"), -1);
    world.Step();
    EXPECT_EQ(trace.FrameOf("game"), 30);
}

TEST_F(SequenceTest, GameTimeWaitStandsStillAtTimeScaleZeroWhileRealTimeRuns) {
    host->StartSequence(WaitGame(trace, 0.5));
    host->StartSequence(WaitReal(trace, 0.5));
    world.SetTimeScale(0);
    world.Run(120);
    EXPECT_EQ(trace.FrameOf("game"), -1);
    EXPECT_EQ(trace.FrameOf("real"), 30);
    world.SetTimeScale(1);
    world.Run(30);
    EXPECT_EQ(trace.FrameOf("game"), 150);
}

TEST_F(SequenceTest, NextFrameAndEndOfFrameNeverResumeInTheSameStep) {
    auto seq = [](Trace& t) -> Sequence {
        co_await NextFrame{};
        t.Mark("next");
        co_await EndOfFrame{};
        t.Mark("eof");
        co_await EndOfFrame{};
        t.Mark("eof2");
    };
    host->StartSequence(seq(trace));
    world.Step();
    EXPECT_EQ(trace.FrameOf("next"), 1);
    EXPECT_EQ(trace.FrameOf("eof"), 1);
    EXPECT_EQ(trace.FrameOf("eof2"), -1);
    world.Step();
    EXPECT_EQ(trace.FrameOf("eof2"), 2);
}

TEST_F(SequenceTest, UntilAndWhileWaitForPredicates) {
    bool flag = false;
    auto seq = [](Trace& t, bool& f) -> Sequence {
        co_await Until{[&f] { return f; }};
        t.Mark("until");
        co_await While{[&f] { return f; }};
        t.Mark("while");
    };
    host->StartSequence(seq(trace, flag));
    world.Run(5);
    EXPECT_EQ(trace.FrameOf("until"), -1);
    flag = true;
    world.Step();
    EXPECT_EQ(trace.FrameOf("until"), 6);
    world.Run(3);
    flag = false;
    world.Step();
    EXPECT_EQ(trace.FrameOf("while"), 10);
}

TEST_F(SequenceTest, AwaitingAnotherSequenceResumesWhenItFinishes) {
    auto outer = [](Trace& t) -> Sequence {
        co_await WaitGame(t, 0.1);
        t.Mark("after-child");
        SequenceHandle h = World::current()->sequences().Start(nullptr, WaitReal(t, 0.2));
        co_await h;
        t.Mark("after-handle");
    };
    host->StartSequence(outer(trace));
    world.RunFor(0.1);
    EXPECT_EQ(trace.FrameOf("game"), 6);
    EXPECT_EQ(trace.FrameOf("after-child"), 6);  // same frame as the child ends
    world.RunFor(0.25);
    EXPECT_GT(trace.FrameOf("after-handle"), 0);
    EXPECT_EQ(trace.FrameOf("after-handle"), trace.FrameOf("real"));
}

TEST_F(SequenceTest, StoppingASequenceStopsTheNestedOneItAwaitsButNotAnAwaitedHandle) {
    // The nested one reads the outer one's local through a reference.
    auto nested = [](Trace& t, const std::string& label) -> Sequence {
        co_await NextFrame{};
        co_await NextFrame{};
        t.Mark(label);
    };
    auto outer = [&](Trace& t, SequenceHandle other) -> Sequence {
        const std::string label = "nested";
        co_await nested(t, label);
        co_await other;
    };
    SequenceHandle a = host->StartSequence(outer(trace, {}));
    world.Step();
    host->StopSequence(a);
    world.RunFor(0.1);
    EXPECT_EQ(trace.FrameOf("nested"), -1);
    EXPECT_EQ(world.sequences().runningCount(), 0u);

    SequenceHandle own = world.sequences().Start(nullptr, WaitGame(trace, 0.05));
    auto waitOnly = [](SequenceHandle h) -> Sequence { co_await h; };
    SequenceHandle b = host->StartSequence(waitOnly(own));
    host->StopSequence(b);
    world.RunFor(0.1);
    EXPECT_GT(trace.FrameOf("game"), 0);
}

TEST_F(SequenceTest, StoppedByHandleByStopAllAndByDeactivation) {
    SequenceHandle a = host->StartSequence(WaitGame(trace, 0.1));
    EXPECT_TRUE(a.IsRunning());
    host->StopSequence(a);
    EXPECT_FALSE(a.IsRunning());

    SequenceHandle b = host->StartSequence(WaitGame(trace, 0.1));
    host->StopAllSequences();
    EXPECT_FALSE(b.IsRunning());

    SequenceHandle c = host->StartSequence(WaitGame(trace, 0.1));
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(c.IsRunning());
    host->gameObject()->SetActive(true);
    world.RunFor(0.5);
    EXPECT_EQ(trace.FrameOf("game"), -1);
    EXPECT_EQ(world.sequences().runningCount(), 0u);
}

TEST_F(SequenceTest, DisablingTheComponentDoesNotStopItsSequences) {
    SequenceHandle h = host->StartSequence(WaitGame(trace, 0.1));
    host->SetEnabled(false);
    world.RunFor(0.2);
    EXPECT_GT(trace.FrameOf("game"), 0);
}

TEST_F(SequenceTest, DestroyingTheHostStopsItsSequences) {
    SequenceHandle h = host->StartSequence(WaitGame(trace, 0.1));
    Destroy(host->gameObject());
    EXPECT_FALSE(h.IsRunning());
    world.RunFor(0.3);
    EXPECT_EQ(trace.FrameOf("game"), -1);
}

TEST_F(SequenceTest, SequenceThatDeactivatesItsOwnHostStopsSafely) {
    auto seq = [](Host* h, Trace& t) -> Sequence {
        co_await NextFrame{};
        h->gameObject()->SetActive(false);  // stops this very sequence
        t.Mark("after-deactivate");         // still runs up to the next wait
        co_await NextFrame{};
        t.Mark("never");
    };
    host->StartSequence(seq(host, trace));
    world.Run(3);
    EXPECT_EQ(trace.FrameOf("after-deactivate"), 1);
    EXPECT_EQ(trace.FrameOf("never"), -1);
}

TEST_F(SequenceTest, ExceptionInsideASequenceIsLoggedAndEndsIt) {
    LogCapture log;
    auto seq = []() -> Sequence {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    SequenceHandle h = host->StartSequence(seq());
    world.Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefusedWithAnError) {
    LogCapture log;
    host->gameObject()->SetActive(false);
    SequenceHandle h = host->StartSequence(WaitGame(trace, 0.1));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(trace.FrameOf("start"), -1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

}  // namespace
