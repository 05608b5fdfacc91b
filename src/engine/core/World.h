// The world: root objects, the frame loop, clocks and end-of-frame destruction.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class SequenceRunner;
class TweenManager;

// Supplies the real (unscaled) time step of each frame.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds of real time since the previous call (the first call returns the first step).
    virtual double NextStep() = 0;
};

// Fixed simulated step: deterministic, never sleeps (headless runs and tests).
class HeadlessClock final : public Clock {
  public:
    explicit HeadlessClock(double stepSeconds = 1.0 / 60.0) : step_(stepSeconds) {}
    double NextStep() override { return step_; }
    void SetStep(double stepSeconds) { step_ = stepSeconds; }
    double step() const { return step_; }

  private:
    double step_;
};

// Wall-clock steps for interactive runs; long stalls are clamped so a breakpoint or a
// minimised window does not make the game jump.
class RealClock final : public Clock {
  public:
    double NextStep() override;

  private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

// Frame timing as the game reads it; values belong to the current world.
class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static int frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
};

// Hooks for the subsystems that plug into fixed points of the frame (input, rendering).
enum class FramePhase { Input, Render };

// Class-level state (singleton slots, static managers) registers a reset here so that a world
// being torn down leaves the next one clean.
void RegisterStaticReset(void (*reset)());
void RunStaticResets();

// The lifecycle, as the game code relies on it (WorldLifecycleTest records each row on a
// three-level tree P/C/G):
//
//   callback / event      when                                    order in the tree
//   --------------------  --------------------------------------  --------------------------------
//   Awake                 creation or first activation; once      parent first (P, C, G)
//   OnEnable              active in hierarchy and enabled          parent first
//   Start                 once, in the frame after enabling,       parent first (the order enabled)
//                         before the first Update
//   Update, LateUpdate    every frame while active and enabled     the order enabled
//   OnDisable             deactivation, disabling, or destroy      parent first
//   OnDestroy             destroy, at the end of the frame         children first (G, C, P)
//
//   SetActive(false)      OnDisable now; the sequences of the object and of every descendant
//                         stop now; tweens keep running (they belong to their target, not to
//                         the object's activity). SetActive(true) calls OnEnable again, never
//                         Awake or Start again.
//   Destroy(object)       leaves its parent at once and is no longer found; the sequences of the
//                         object and of every descendant stop now, so none of them resumes in this
//                         frame; no Update or LateUpdate reaches the tree again. At the end of the
//                         frame OnDisable (parent first), then OnDestroy (children first), then
//                         the objects are freed: every Ref reads null and tweens targeting them
//                         are killed without completing.
//   Destroy(component)    the same for one component: invisible to GetComponent at once, its
//                         sequences stop now, OnDisable and OnDestroy at the end of the frame.
class World {
  public:
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<HeadlessClock>());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that free functions (Instantiate, Destroy, Time...) act on.
    static World* current();

    // Runs one frame (see the body of Step for the order).
    void Step();
    // Runs `frames` frames.
    void Run(int frames);
    // Runs frames until `seconds` of real time have passed.
    void RunFor(double seconds);

    // App callbacks, delivered to every active and enabled behaviour.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* FindObject(std::string_view name) const;

    Clock& clock() { return *clock_; }
    SequenceRunner& sequences() { return *sequences_; }
    TweenManager& tweens() { return *tweens_; }
    void SetPhaseHook(FramePhase phase, std::function<void()> hook);
    // Services (asset loads, resource polls) that complete work at the start of each frame,
    // after input and before Start/Update. They run in the order added.
    void AddServiceTick(std::function<void()> tick);

    // Time state.
    double deltaTime() const { return deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    int frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    bool inFrame() const { return inFrame_; }

    // Called by the object model.
    void ListForUpdates(Component* c);
    void UnlistForUpdates(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(Object* object);
    void DestroyNow(Object* object);

  private:
    friend class GameObject;
    friend class Transform;
    void RunStarts();
    void FlushDestroys();
    void FinishDestroy(GameObject* go);
    void FinishDestroyComponent(Component* c);
    void CompactUpdateList();
    void MarkDestroying(GameObject* go);
    template <class F>
    void ForEachBehaviour(F&& f);

    std::unique_ptr<Clock> clock_;
    std::unique_ptr<SequenceRunner> sequences_;
    std::unique_ptr<TweenManager> tweens_;
    std::function<void()> inputHook_, renderHook_;
    std::vector<std::function<void()>> serviceTicks_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    // Objects that were destroyed during the frame, detached from the tree, freed at its end.
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<Component*> pendingComponentDestroys_;

    std::vector<Component*> updateList_;
    int updateListHoles_ = 0;
    std::vector<Ref<Component>> pendingStarts_;

    double deltaTime_ = 0, unscaledDeltaTime_ = 0, time_ = 0, unscaledTime_ = 0;
    int frameCount_ = 0;
    float timeScale_ = 1;
    bool inFrame_ = false;
    bool tearingDown_ = false;
    World* previous_ = nullptr;
};

}  // namespace engine
