// The frame loop, time bookkeeping, start/update lists and end-of-frame destruction.
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/sequence/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {
World* g_current = nullptr;

std::vector<void (*)()>& StaticResets() {
    static std::vector<void (*)()> resets;
    return resets;
}

World& CurrentOrThrow() {
    if (!g_current) throw std::logic_error("no world exists: create an engine::World first");
    return *g_current;
}
}  // namespace

void RegisterStaticReset(void (*reset)()) {
    auto& r = StaticResets();
    if (std::find(r.begin(), r.end(), reset) == r.end()) r.push_back(reset);
}

void RunStaticResets() {
    // By index: a reset may register another one.
    auto& resets = StaticResets();
    for (size_t i = 0; i < resets.size(); ++i)
        resets[i]();
}

double RealClock::NextStep() {
    auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 1.0 / 60.0;
    }
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    // A stall (debugger, window drag) must not turn into one giant step.
    return std::clamp(dt, 0.0, 0.25);
}

float Time::deltaTime() {
    return static_cast<float>(CurrentOrThrow().deltaTime());
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(CurrentOrThrow().unscaledDeltaTime());
}
float Time::time() {
    return static_cast<float>(CurrentOrThrow().time());
}
float Time::unscaledTime() {
    return static_cast<float>(CurrentOrThrow().unscaledTime());
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(CurrentOrThrow().unscaledTime());
}
double Time::timeAsDouble() {
    return CurrentOrThrow().time();
}
double Time::unscaledTimeAsDouble() {
    return CurrentOrThrow().unscaledTime();
}
int Time::frameCount() {
    return CurrentOrThrow().frameCount();
}
float Time::timeScale() {
    return CurrentOrThrow().timeScale();
}
void Time::SetTimeScale(float scale) {
    CurrentOrThrow().SetTimeScale(scale);
}

World::World(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)),
      sequences_(std::make_unique<SequenceRunner>()),
      tweens_(std::make_unique<TweenManager>()) {
    previous_ = g_current;
    g_current = this;
}

World::~World() {
    tearingDown_ = true;
    tweens_->KillAll();
    // Tear down the roots from the last to the first, then whatever was waiting to be freed.
    while (!roots_.empty())
        DestroyNow(roots_.back().get());
    FlushDestroys();
    sequences_->Clear();
    tweens_->KillAll();
    RunStaticResets();
    g_current = previous_;
}

World* World::current() {
    return g_current;
}

void World::SetPhaseHook(FramePhase phase, std::function<void()> hook) {
    (phase == FramePhase::Input ? inputHook_ : renderHook_) = std::move(hook);
}

void World::AddServiceTick(std::function<void()> tick) {
    serviceTicks_.push_back(std::move(tick));
}

void World::Step() {
    World* saved = g_current;
    g_current = this;
    inFrame_ = true;

    // 1. Clocks: real time advances by the step, game time by the step times timeScale.
    unscaledDeltaTime_ = clock_->NextStep();
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
    ++frameCount_;

    // 2. Input and pointer callbacks.
    if (inputHook_) inputHook_();
    // 2b. Services complete the asynchronous work requested in earlier frames.
    for (size_t i = 0; i < serviceTicks_.size(); ++i)
        serviceTicks_[i]();
    // 3. Start for components enabled since the last frame.
    RunStarts();
    // 4. Update, over the list as it stood when the step began.
    const size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
    // 5. Sequences waiting for the next frame or for game or real time.
    sequences_->ResumeFrame(deltaTime_, unscaledDeltaTime_);
    // 6. Tweens and delayed calls.
    tweens_->Update(static_cast<float>(deltaTime_), static_cast<float>(unscaledDeltaTime_));
    // 7. LateUpdate.
    const size_t m = updateList_.size();
    for (size_t i = 0; i < m; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    // 8. Build the draw list.
    if (renderHook_) renderHook_();
    // 9. Sequences waiting for the end of the frame.
    sequences_->ResumeEndOfFrame();
    // 10. Destruction requested during the frame completes now.
    FlushDestroys();
    CompactUpdateList();

    inFrame_ = false;
    g_current = saved;
}

void World::Run(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

void World::RunFor(double seconds) {
    double end = unscaledTime_ + seconds - 1e-9;
    while (unscaledTime_ < end)
        Step();
}

template <class F>
void World::ForEachBehaviour(F&& f) {
    std::vector<Ref<Component>> snapshot;
    snapshot.reserve(updateList_.size());
    for (Component* c : updateList_)
        if (c) snapshot.emplace_back(c);
    for (auto& r : snapshot)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) f(c);
}

void World::SendApplicationPause(bool paused) {
    ForEachBehaviour([&](Component* c) { c->OnApplicationPause(paused); });
}
void World::SendApplicationFocus(bool focused) {
    ForEachBehaviour([&](Component* c) { c->OnApplicationFocus(focused); });
}
void World::SendApplicationQuit() {
    ForEachBehaviour([&](Component* c) { c->OnApplicationQuit(); });
}

GameObject* World::FindObject(std::string_view name) const {
    // Breadth-first over active objects, as scene lookups by name expect the shallowest match.
    std::vector<GameObject*> queue;
    for (auto& r : roots_)
        queue.push_back(r.get());
    for (size_t i = 0; i < queue.size(); ++i) {
        GameObject* g = queue[i];
        if (!g->activeInHierarchy() || g->destroying()) continue;
        if (g->name() == name) return g;
        for (auto& c : g->children())
            queue.push_back(c.get());
    }
    return nullptr;
}

void World::ListForUpdates(Component* c) {
    if (c->updateSlot_ >= 0) return;
    c->updateSlot_ = static_cast<int>(updateList_.size());
    updateList_.push_back(c);
}

void World::UnlistForUpdates(Component* c) {
    if (c->updateSlot_ < 0) return;
    updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
    c->updateSlot_ = -1;
    ++updateListHoles_;
}

void World::CompactUpdateList() {
    if (updateListHoles_ == 0) return;
    size_t out = 0;
    for (Component* c : updateList_) {
        if (!c) continue;
        c->updateSlot_ = static_cast<int>(out);
        updateList_[out++] = c;
    }
    updateList_.resize(out);
    updateListHoles_ = 0;
}

void World::QueueStart(Component* c) {
    if (c->startQueued_ || c->started_) return;
    c->startQueued_ = true;
    pendingStarts_.emplace_back(c);
}

void World::RunStarts() {
    // Components enabled from inside Start are started in the same pass.
    while (!pendingStarts_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStarts_);
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void World::MarkDestroying(GameObject* go) {
    // A dying tree runs no more script: every descendant's sequences stop now, as deactivation
    // would stop them, so none resumes again in the frame the destroy was asked for.
    go->destroying_ = true;
    for (auto& c : go->components()) {
        c->destroying_ = true;
        if (c->runningSequences_ > 0) sequences_->StopAllFor(c.get());
    }
    for (auto& child : go->children())
        MarkDestroying(child.get());
}

void World::QueueDestroy(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // Leave the parent at once; the object is freed at the end of the frame.
        auto& from = go->parent_ ? go->parent_->children_ : roots_;
        auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == go; });
        if (it == from.end()) return;
        std::unique_ptr<GameObject> owned = std::move(*it);
        from.erase(it);
        go->parent_ = nullptr;
        go->transform_->MarkDirty();
        MarkDestroying(go);
        graveyard_.push_back(std::move(owned));
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error(
                "Destroy: a Transform cannot be destroyed; destroy its GameObject instead ('" +
                c->gameObject()->name() + "')");
            return;
        }
        c->destroying_ = true;
        if (c->runningSequences_ > 0) sequences_->StopAllFor(c);
        pendingComponentDestroys_.push_back(c);
    }
}

void World::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (!go->destroying()) QueueDestroy(go);
        auto it = std::find_if(graveyard_.begin(), graveyard_.end(),
                               [&](auto& p) { return p.get() == go; });
        if (it == graveyard_.end()) return;
        std::unique_ptr<GameObject> owned = std::move(*it);
        graveyard_.erase(it);
        FinishDestroy(owned.get());
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (!c->destroying()) QueueDestroy(c);
        auto it = std::find(pendingComponentDestroys_.begin(), pendingComponentDestroys_.end(), c);
        if (it == pendingComponentDestroys_.end()) return;
        pendingComponentDestroys_.erase(it);
        FinishDestroyComponent(c);
    }
}

void World::FinishDestroy(GameObject* go) {
    // OnDisable parent first (as a deactivation would), OnDestroy children first.
    if (go->activeInHierarchy_) {
        go->activeInHierarchy_ = false;
        go->Deactivate();
        go->activeInHierarchy_ = false;
    }
    std::function<void(GameObject*)> destroyCallbacks = [&](GameObject* g) {
        for (auto& child : g->children_)
            destroyCallbacks(child.get());
        for (auto& c : g->components_) {
            if (c->runningSequences_ > 0) sequences_->StopAllFor(c.get());
            UnlistForUpdates(c.get());
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
        }
    };
    destroyCallbacks(go);
}

void World::FinishDestroyComponent(Component* c) {
    GameObject* go = c->gameObject();
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    UnlistForUpdates(c);
    if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
    }
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::FlushDestroys() {
    // Destroy callbacks may destroy more; keep going until nothing is pending.
    while (!pendingComponentDestroys_.empty() || !graveyard_.empty()) {
        std::vector<Component*> comps;
        comps.swap(pendingComponentDestroys_);
        for (Component* c : comps)
            FinishDestroyComponent(c);
        std::vector<std::unique_ptr<GameObject>> dead;
        dead.swap(graveyard_);
        for (auto& go : dead)
            FinishDestroy(go.get());
        dead.clear();  // frees the objects, clearing every Ref to them
    }
}

}  // namespace engine
