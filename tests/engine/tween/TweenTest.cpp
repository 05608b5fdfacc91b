// Tween library through the world's frame loop: timing, loops, sequences, kill and complete,
// targets and ids, time scale, shakes, handles and misbehaving callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
  protected:
    Transform* NewTransform(const char* name = "T") {
        return GameObject::Create(name)->transform();
    }

    // A float tween from `value`'s current content to `end`.
    Tween FloatTo(float& value, float end, float seconds) {
        float* p = &value;
        return Tweens::To([p] { return *p; }, [p](float v) { *p = v; }, end, seconds);
    }

    World world;  // fixed 1/60 s steps
};

// --- timing -------------------------------------------------------------------------------

TEST_F(TweenTest, TweenCreatedBeforeAFrameCountsThatFrameAndEndsWhenElapsedReachesDuration) {
    float v = 0;
    int completes = 0;
    Tween t = FloatTo(v, 10, 0.25f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    world.Step();
    EXPECT_NEAR(v, 10 * kFrame / 0.25f, 1e-4);
    world.Run(13);  // 14 frames: 0.2333 s
    EXPECT_LT(v, 10);
    EXPECT_TRUE(t.IsPlaying());
    world.Step();  // 15 frames: 0.25 s
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    world.Run(5);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DelayRunsFirstAndTheStartValueIsReadWhenItEnds) {
    float v = 0;
    std::vector<int> startFrames;
    FloatTo(v, 1, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear).OnStart([&] {
        startFrames.push_back(Time::frameCount());
    });
    world.Run(3);
    v = 0.5f;      // changed during the delay: the tween starts from here
    world.Run(3);  // 0.1 s: the delay ends exactly, nothing played yet
    EXPECT_EQ(startFrames, std::vector<int>{6});
    EXPECT_FLOAT_EQ(v, 0.5f);
    world.Run(6);  // half of the tween
    EXPECT_NEAR(v, 0.75f, 1e-4);
    world.Run(5);
    EXPECT_LT(v, 1);
    world.Step();  // 0.3 s = delay + duration
    EXPECT_FLOAT_EQ(v, 1);
}

TEST_F(TweenTest, TweenStartedFromACallbackStartsCountingInTheNextUpdate) {
    float a = 0, b = 0;
    Tween second;
    FloatTo(a, 1, 0).OnComplete([&] { second = FloatTo(b, 1, 1).SetEase(Ease::Linear); });
    world.Step();
    EXPECT_FLOAT_EQ(a, 1);
    ASSERT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(second.Elapsed(), 0);
    EXPECT_FLOAT_EQ(b, 0);
    world.Step();
    EXPECT_NEAR(second.Elapsed(), kFrame, 1e-6);
}

TEST_F(TweenTest, ValueTypesAndTransformPresetsReachTheirEnds) {
    Transform* t = NewTransform();
    t->SetLocalPosition({1, 2, 3});
    Vector2 anchored{0, 0};
    Color color{1, 0, 0, 1};
    Tweens::To([&] { return anchored; }, [&](Vector2 p) { anchored = p; }, Vector2{4, 8}, 0.1f);
    Tweens::Fade([&] { return color; }, [&](Color c) { color = c; }, 0.25f, 0.1f);
    Tweens::LocalMoveZ(t, -5, 0.1f);
    Tweens::Scale(t, 2.0f, 0.1f);
    Tweens::LocalMoveX(t, 4, 0.1f).SetRelative();
    world.RunFor(0.1);
    EXPECT_EQ(anchored, (Vector2{4, 8}));
    EXPECT_EQ(color, (Color{1, 0, 0, 0.25f}));
    EXPECT_EQ(t->localPosition(), (Vector3{5, 2, -5}));
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
}

// --- loops --------------------------------------------------------------------------------

struct LoopCase {
    LoopType type;
    int loops;
    float inSecondLoop;  // value 8 frames in: a third of the way through loop 2
    float atEnd;
};

TEST_F(TweenTest, LoopTypesAndCounts) {
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 1.0f / 3, 1},
        {LoopType::Yoyo, 3, 2.0f / 3, 1},
        {LoopType::Yoyo, 2, 2.0f / 3, 0},
        {LoopType::Incremental, 3, 4.0f / 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        World w;
        float v = 0;
        int completes = 0;
        Tween t =
            FloatTo(v, 1, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
                ++completes;
            });
        w.Run(8);
        EXPECT_NEAR(v, c.inSecondLoop, 1e-4);
        EXPECT_EQ(t.CompletedLoops(), 1);
        w.Run(6 * c.loops - 9);
        EXPECT_TRUE(t.IsActive());
        w.Step();
        EXPECT_NEAR(v, c.atEnd, 1e-5);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

// On the way back a yoyo runs the ease backwards: the value at a point of the return equals the
// value at the mirrored point of the way out, which differs from a mirrored value when the curve
// is not a straight line.
TEST_F(TweenTest, YoyoWithACurvedEasePlaysTheSameCurveBackwards) {
    float v = 0;
    Tween t = FloatTo(v, 1, 0.1f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    world.Run(2);  // a third of the way out
    EXPECT_NEAR(v, easing::OutQuad(1.0f / 3), 1e-4);
    world.Run(6);  // a third of the way back: where the way out was at two thirds
    EXPECT_NEAR(v, easing::OutQuad(2.0f / 3), 1e-4);
    world.Run(4);
    EXPECT_NEAR(v, 0, 1e-5);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, MinusOneLoopsForeverAndCompleteEndsTheCurrentLoop) {
    float v = 0;
    int completes = 0;
    Tween t =
        FloatTo(v, 1, 0.1f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
            ++completes;
        });
    world.Run(606);  // 101 loops
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(t.CompletedLoops(), 101);
    world.Run(2);  // a third into loop index 101, a backward one
    EXPECT_NEAR(v, 2.0f / 3, 1e-3);
    t.Complete();
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(v, 0, 1e-5);  // the backward loop ends at the start value
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, IncrementalFullTurnsKeepTurningAndShortestRotationTakesTheShortWay) {
    Transform* spin = NewTransform("Spin");
    Tweens::LocalRotate(spin, {0, 0, -360}, 1.0f, RotateMode::Beyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    Transform* turn = NewTransform("Turn");
    turn->SetLocalEulerAngles({0, 0, 350});
    Tweens::LocalRotate(turn, {0, 0, 10}, 0.5f).SetEase(Ease::Linear);
    world.RunFor(0.25);
    EXPECT_NEAR(spin->localEulerAngles().z, -90, 1e-3);
    EXPECT_NEAR(turn->localEulerAngles().z, 360, 1e-3);  // 350 -> 360 -> 370, never via 180
    world.RunFor(1.25);
    EXPECT_NEAR(spin->localEulerAngles().z, -540, 1e-2);
    EXPECT_NEAR(Mathf::Repeat360(turn->localEulerAngles().z), 10, 1e-3);
}

// --- sequences ----------------------------------------------------------------------------

TEST_F(TweenTest, SequenceAppendJoinInsertIntervalAndCallbackTiming) {
    Transform* t = NewTransform();
    std::vector<std::string> events;
    TweenSequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(t, 1, 0.1f).SetEase(Ease::Linear))
        .Join(Tweens::LocalMoveY(t, 1, 0.2f).SetEase(Ease::Linear))
        .AppendInterval(0.1f)
        .AppendCallback([&] { events.push_back("callback@" + std::to_string(Time::frameCount())); })
        .Insert(0.05f, Tweens::LocalMoveZ(t, 1, 0.05f).SetEase(Ease::Linear));
    s.OnComplete([&] { events.push_back("done@" + std::to_string(Time::frameCount())); });
    EXPECT_FLOAT_EQ(s.Duration(), 0.3f);

    world.Run(3);  // 0.05 s
    EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-4);
    EXPECT_NEAR(t->localPosition().y, 0.25f, 1e-4);
    EXPECT_NEAR(t->localPosition().z, 0, 1e-5);  // inserted at 0.05: starts from here
    world.Run(3);                                // 0.1 s
    EXPECT_FLOAT_EQ(t->localPosition().x, 1);
    EXPECT_FLOAT_EQ(t->localPosition().z, 1);
    world.Run(6);  // 0.2 s
    EXPECT_FLOAT_EQ(t->localPosition().y, 1);
    world.Run(5);
    EXPECT_TRUE(events.empty());
    world.Step();  // 0.3 s
    EXPECT_EQ(events, (std::vector<std::string>{"callback@18", "done@18"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, ZeroLengthStepsRunInOrderAndSkippedStepsAllRun) {
    float x = 0;
    std::vector<std::string> order;
    TweenSequence s = Tweens::NewSequence();
    s.AppendCallback([&] { order.push_back("first x=" + std::to_string(static_cast<int>(x))); })
        .Append(FloatTo(x, 5, 0))
        .AppendCallback([&] { order.push_back("second x=" + std::to_string(static_cast<int>(x))); })
        .AppendInterval(0.001f)
        .AppendCallback([&] { order.push_back("a"); })
        .AppendInterval(0.001f)
        .AppendCallback([&] { order.push_back("b"); })
        .InsertCallback(0.0015f, [&] { order.push_back("between"); });
    world.Step();  // one frame covers the whole 2 ms timeline
    EXPECT_EQ(order, (std::vector<std::string>{"first x=0", "second x=5", "a", "between", "b"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, LoopingSequencesReplayCallbacksOnForwardPasses) {
    float restartX = 0, yoyoX = 0;
    int restartCalls = 0, yoyoCalls = 0;
    TweenSequence restart = Tweens::NewSequence();
    restart.Append(FloatTo(restartX, 1, 0.1f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++restartCalls; })
        .SetLoops(3);
    TweenSequence yoyo = Tweens::NewSequence();
    yoyo.Append(FloatTo(yoyoX, 1, 0.1f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++yoyoCalls; })
        .SetLoops(2, LoopType::Yoyo);
    world.Run(8);  // a third into the second loop
    EXPECT_NEAR(restartX, 1.0f / 3, 1e-4);
    EXPECT_NEAR(yoyoX, 2.0f / 3, 1e-4);
    world.Run(10);
    EXPECT_EQ(restartCalls, 3);
    EXPECT_FLOAT_EQ(restartX, 1);
    EXPECT_EQ(yoyoCalls, 1);
    EXPECT_FLOAT_EQ(yoyoX, 0);
    EXPECT_FALSE(restart.IsActive());
    EXPECT_FALSE(yoyo.IsActive());
}

TEST_F(TweenTest, StartedTweensAndStartedSequencesRefuseToBeSequenced) {
    LogCapture log;
    float a = 0, b = 0;
    Tween running = FloatTo(a, 1, 1);
    world.Step();
    TweenSequence s = Tweens::NewSequence();
    s.Append(running);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "already started"));
    s.AppendInterval(0.5f);
    world.Step();
    s.Append(FloatTo(b, 1, 1));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "already playing"));
    EXPECT_TRUE(running.IsPlaying());  // keeps playing on its own
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
}

// --- kill and complete --------------------------------------------------------------------

TEST_F(TweenTest, KillStopsWithoutCallbacksAndCompleteJumpsToTheEndOnce) {
    float killed = 0, completed = 0, delayed = 0;
    int killedCalls = 0, completedCalls = 0;
    std::vector<std::string> delayedEvents;
    Tween k = FloatTo(killed, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++killedCalls; });
    Tween c = FloatTo(completed, 1, 1).SetAutoKill(false).OnComplete([&] { ++completedCalls; });
    Tween d = FloatTo(delayed, 1, 1)
                  .SetDelay(5)
                  .OnStart([&] { delayedEvents.push_back("start"); })
                  .OnComplete([&] { delayedEvents.push_back("complete"); });
    world.Run(30);
    k.Kill();
    c.Complete();
    d.Kill(true);
    EXPECT_NEAR(killed, 0.5f, 1e-4);
    EXPECT_EQ(killedCalls, 0);
    EXPECT_FALSE(k.IsActive());
    EXPECT_FLOAT_EQ(completed, 1);
    EXPECT_EQ(completedCalls, 1);
    EXPECT_TRUE(c.IsActive());  // auto-kill off: kept, complete
    EXPECT_TRUE(c.IsComplete());
    EXPECT_FLOAT_EQ(delayed, 1);
    EXPECT_EQ(delayedEvents, (std::vector<std::string>{"start", "complete"}));
    c.Complete();
    c.Kill(true);
    world.Run(60);
    EXPECT_EQ(completedCalls, 1);
    EXPECT_EQ(killedCalls, 0);
    EXPECT_FALSE(c.IsActive());
}

TEST_F(TweenTest, CompletingASequencePlaysTheRestOfItsTimeline) {
    float x = 0, y = 0;
    std::vector<std::string> events;
    TweenSequence s = Tweens::NewSequence();
    s.Append(FloatTo(x, 1, 0.5f))
        .AppendCallback([&] { events.push_back("middle"); })
        .Append(FloatTo(y, 2, 0.5f))
        .OnComplete([&] { events.push_back("done"); });
    world.Step();
    s.Complete();
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"middle", "done"}));
}

TEST_F(TweenTest, KillCompleteAndCountByTargetAndId) {
    Transform* a = NewTransform("A");
    Transform* b = NewTransform("B");
    float volume = 1;
    int audioDone = 0;
    Tweens::LocalMoveX(a, 5, 1);
    Tweens::Scale(a, 2.0f, 1);
    Tweens::LocalMoveX(b, 5, 1);
    Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 1)
        .SetId("AudioSourceReal")
        .OnComplete([&] { ++audioDone; });
    world.Run(6);
    EXPECT_EQ(Tweens::CountByTarget(a), 2);
    EXPECT_EQ(Tweens::CountById("AudioSourceReal"), 1);
    EXPECT_EQ(Tweens::CountById("Unknown"), 0);

    EXPECT_EQ(Tweens::KillByTarget(a), 2);
    EXPECT_EQ(Tweens::CountByTarget(a), 0);
    Vector3 frozen = a->localPosition();
    EXPECT_EQ(Tweens::CompleteById("AudioSourceReal"), 1);
    EXPECT_FLOAT_EQ(volume, 0);
    EXPECT_EQ(audioDone, 1);
    EXPECT_EQ(Tweens::KillById("AudioSourceReal"), 0);
    EXPECT_EQ(Tweens::CompleteByTarget(b), 1);
    EXPECT_FLOAT_EQ(b->localPosition().x, 5);
    world.Run(60);
    EXPECT_EQ(a->localPosition(), frozen);
}

TEST_F(TweenTest, KillingAChildByTargetLeavesTheRestOfTheSequencePlaying) {
    Transform* a = NewTransform("A");
    Transform* b = NewTransform("B");
    TweenSequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(a, 1, 0.5f)).Join(Tweens::LocalMoveX(b, 1, 0.5f));
    world.Step();
    EXPECT_EQ(Tweens::KillByTarget(a), 1);
    float ax = a->localPosition().x;
    world.RunFor(0.5);
    EXPECT_FLOAT_EQ(a->localPosition().x, ax);
    EXPECT_FLOAT_EQ(b->localPosition().x, 1);
}

// --- targets, time scale and real time ----------------------------------------------------

TEST_F(TweenTest, TweenOnADestroyedTargetDiesQuietly) {
    GameObject* go = GameObject::Create("Doomed");
    GameObject* owner = GameObject::Create("Owner");
    float v = 0;
    int calls = 0;
    Tween onTransform =
        Tweens::LocalMoveX(go->transform(), 5, 1).OnUpdate([&] { ++calls; }).OnComplete([&] {
            ++calls;
        });
    Tween onTarget = FloatTo(v, 1, 1).SetTarget(owner).OnComplete([&] { ++calls; });
    TweenSequence seq = Tweens::NewSequence();
    seq.Append(Tweens::Scale(go->transform(), 3.0f, 0.5f))
        .AppendCallback([&] { ++calls; })
        .SetTarget(go);
    world.Step();
    int before = calls;
    Destroy(go);
    Destroy(owner);
    world.Run(90);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(onTransform.IsActive());
    EXPECT_FALSE(onTarget.IsActive());
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, DestroyingTheTransformFromItsOwnCallbackIsSafe) {
    GameObject* go = GameObject::Create("Doomed");
    int updates = 0;
    Tweens::LocalMoveX(go->transform(), 5, 1).OnUpdate([&] {
        ++updates;
        DestroyImmediate(go);
    });
    world.Run(5);
    EXPECT_EQ(updates, 1);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
    float scaled = 0, unscaled = 0;
    int delayedCalls = 0, gameTimeCalls = 0;
    FloatTo(scaled, 1, 1).SetEase(Ease::Linear);
    FloatTo(unscaled, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    Tweens::DelayedCall(0.5f, [&] { ++delayedCalls; });
    Tweens::DelayedCall(
        0.5f, [&] { ++gameTimeCalls; }, false);
    world.Step();
    Time::SetTimeScale(0);
    world.RunFor(0.5);
    EXPECT_NEAR(scaled, kFrame, 1e-5);
    EXPECT_NEAR(unscaled, 0.5f + kFrame, 1e-4);
    EXPECT_EQ(delayedCalls, 1);
    EXPECT_EQ(gameTimeCalls, 0);
    Time::SetTimeScale(1);
    world.RunFor(0.5);
    EXPECT_EQ(gameTimeCalls, 1);
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsRealSeconds) {
    std::vector<int> frames;
    Tweens::DelayedCall(0.25f, [&] { frames.push_back(Time::frameCount()); });
    world.Run(60);
    EXPECT_EQ(frames, std::vector<int>{15});
}

// --- shake --------------------------------------------------------------------------------

TEST_F(TweenTest, ShakeReturnsToTheStartAndFadesOut) {
    Transform* t = NewTransform();
    t->SetLocalPosition({3, 4, 5});
    world.tweens().SetRandomSeed(42);
    Tweens::ShakePosition(t, 1.0f, 2.0f);
    float early = 0, late = 0;
    bool leftPlane = false;
    for (int frame = 1; frame <= 60; ++frame) {
        world.Step();
        Vector3 offset = t->localPosition() - Vector3{3, 4, 5};
        if (offset.z != 0) leftPlane = true;
        if (frame <= 15) early = std::max(early, offset.magnitude());
        if (frame > 45 && frame < 60) late = std::max(late, offset.magnitude());
    }
    EXPECT_EQ(t->localPosition(), (Vector3{3, 4, 5}));
    EXPECT_GT(early, 0.8f);
    EXPECT_LT(late, early * 0.5f);
    EXPECT_FALSE(leftPlane);
}

TEST_F(TweenTest, ShakeIsRepeatableForASeedAndSnapsToWholeUnits) {
    auto path = [&](std::uint64_t seed, bool snapping) {
        Transform* t = NewTransform();
        world.tweens().SetRandomSeed(seed);
        Tweens::ShakePosition(t, 0.5f, 3.0f, 10, 90, snapping);
        std::vector<float> xs;
        for (int i = 0; i < 30; ++i) {
            world.Step();
            xs.push_back(t->localPosition().x);
        }
        return xs;
    };
    EXPECT_EQ(path(7, false), path(7, false));
    EXPECT_NE(path(7, false), path(8, false));
    for (float x : path(9, true))
        EXPECT_FLOAT_EQ(x, std::round(x));
}

// --- handles and control ------------------------------------------------------------------

TEST_F(TweenTest, HandleOfARecycledTweenReadsDeadAndControlsNothing) {
    float a = 0, b = 0;
    Tween old = FloatTo(a, 1, 0);
    world.Step();
    ASSERT_FALSE(old.IsActive());
    Tween fresh = FloatTo(b, 1, 1);  // reuses the slot freed at the end of that frame
    EXPECT_EQ(fresh.id().slot, old.id().slot);
    old.Kill();
    old.Pause();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
}

TEST_F(TweenTest, PausePlayAndRestartWithAutoKillOff) {
    float v = 0;
    int completes = 0;
    Tween t = FloatTo(v, 1, 0.1f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] {
        ++completes;
    });
    world.Run(3);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    world.Run(30);
    EXPECT_NEAR(v, 0.5f, 1e-4);
    t.Play();
    world.Run(3);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_TRUE(t.IsComplete());
    t.Restart();
    EXPECT_FLOAT_EQ(v, 0);
    world.Run(6);
    EXPECT_EQ(completes, 2);
    EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenAndEveryOther) {
    float a = 0, b = 0;
    Tween first = FloatTo(a, 1, 1);
    first.OnUpdate([&] { Tweens::KillAll(); });
    Tween second = FloatTo(b, 1, 1);
    world.Run(3);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_FLOAT_EQ(b, 0);  // killed before its turn in the frame
}

TEST_F(TweenTest, ThrowingSetterIsLoggedAndOnlyItsTweenDies) {
    LogCapture log;
    float ok = 0;
    Tween bad = Tweens::To([] { return 0.0f; },
                           [](float) { throw std::runtime_error("setter broke"); }, 1.0f, 1.0f);
    FloatTo(ok, 1, 0.5f);
    world.RunFor(0.5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "setter broke"));
    EXPECT_FALSE(bad.IsActive());
    EXPECT_FLOAT_EQ(ok, 1);
}

// A setter that fails while its tween is well under way (the frame loop's straight path) kills
// only that tween; the tweens after it in the same frame still move.
TEST_F(TweenTest, SetterThrowingMidwayKillsItsTweenAndTheFrameGoesOn) {
    LogCapture log;
    int calls = 0;
    float before = 0, after = 0;
    FloatTo(before, 1, 1).SetEase(Ease::Linear);
    Tween bad = Tweens::To([] { return 0.0f; },
                           [&calls](float) {
                               if (++calls == 3) throw std::runtime_error("third write broke");
                           },
                           1.0f, 1.0f);
    FloatTo(after, 1, 1).SetEase(Ease::Linear);
    world.Run(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "third write broke"));
    EXPECT_FALSE(bad.IsActive());
    EXPECT_NEAR(before, 3 * kFrame, 1e-5);
    EXPECT_NEAR(after, 3 * kFrame, 1e-5);
    world.Run(2);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(after, 5 * kFrame, 1e-5);
}

// Tweens end, are killed behind and ahead of the frame's cursor and are started from callbacks
// in the middle of frames, for many frames: every tween still plays to its end, the killed ones
// never move again, and the pool keeps reusing the same slots instead of growing.
TEST_F(TweenTest, SlotsFreedDuringFramesAreReusedAndTheTweensOnThemPlayWhole) {
    constexpr int kFrames = 300, kPerFrame = 40;
    std::vector<float> values(kFrames * (kPerFrame + 3), -1.0f);  // never reallocated
    std::vector<Tween> handles(values.size());
    std::vector<int> lengths(values.size(), 0);
    std::size_t next = 0;
    auto start = [&](int frames) {
        const std::size_t i = next++;
        values[i] = 0;
        lengths[i] = frames;
        handles[i] = FloatTo(values[i], 1, static_cast<float>(frames) * kFrame);
        return i;
    };
    std::vector<std::size_t> killed;
    for (int frame = 0; frame < kFrames; ++frame) {
        std::size_t behind = 0;
        for (int k = 0; k < kPerFrame; ++k) {
            const std::size_t i = start(2 + (frame * 7 + k * 13) % 9);
            if (k == kPerFrame / 2) behind = i;
        }
        // Near the end of this frame's batch: kills one started before it and one after it in
        // the frame's order, and starts another one mid-frame.
        const std::size_t killer = start(3);
        const std::size_t ahead = start(5);
        handles[killer].OnUpdate([&, behind, ahead, killer] {
            handles[behind].Kill();
            handles[ahead].Kill();
            handles[killer].OnUpdate({});
            start(4);
        });
        killed.push_back(behind);
        killed.push_back(ahead);
        world.Step();
    }
    world.Run(12);
    for (std::size_t i : killed)
        EXPECT_FALSE(handles[i].IsActive());
    int whole = 0, stopped = 0;
    for (std::size_t i = 0; i < next; ++i) {
        if (std::find(killed.begin(), killed.end(), i) != killed.end()) {
            stopped += values[i] < 1 ? 1 : 0;
            continue;
        }
        whole += values[i] == 1.0f ? 1 : 0;
    }
    EXPECT_EQ(whole, static_cast<int>(next - killed.size()));
    EXPECT_EQ(stopped, static_cast<int>(killed.size()));
    // At most about 400 are alive at once: one block of slots holds them all.
    EXPECT_LE(world.tweens().poolCapacity(), 1024u);
    EXPECT_EQ(world.tweens().CountActive(), 0);
}

TEST_F(TweenTest, NullTransformGivesADeadHandleAndAWarning) {
    LogCapture log;
    Tween t = Tweens::Scale(nullptr, 2.0f, 1.0f).SetEase(Ease::Linear);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a transform"));
    world.Step();
}

}  // namespace
