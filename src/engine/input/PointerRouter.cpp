// Pointer callback routing from Input to the topmost collider under the pointer.
#include "engine/input/PointerRouter.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Physics2D.h"

namespace engine {

namespace {

struct RouterState {
    std::function<bool(Vector2)> uiHitTest;
    std::function<void()> uiStep;
    Ref<GameObject> pressed;  // receives drag and up for the current press
    bool warnedNoCamera = false;
};
RouterState& State() {
    static RouterState state;
    return state;
}

[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&PointerRouter::Reset), true);

enum class Callback { Down, Drag, Up };

// Calls one pointer callback on every enabled behaviour of `go`. Callbacks may add, remove or
// destroy components and objects, so the list is copied into weak handles first.
void Send(GameObject* go, Callback which) {
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components())
        if (c->receivesFrameCallbacks()) targets.emplace_back(c.get());
    for (const Ref<Component>& r : targets) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        switch (which) {
            case Callback::Down:
                c->OnMouseDown();
                break;
            case Callback::Drag:
                c->OnMouseDrag();
                break;
            case Callback::Up:
                c->OnMouseUp();
                break;
        }
    }
}

GameObject* PickUnderPointer(Vector2 pixels) {
    RouterState& s = State();
    if (s.uiHitTest && s.uiHitTest(pixels)) return nullptr;
    Camera* cam = Camera::main();
    if (!cam) {
        if (!s.warnedNoCamera) {
            Log::Warning("PointerRouter: no enabled camera, presses cannot reach world objects");
            s.warnedNoCamera = true;
        }
        return nullptr;
    }
    const Vector3 world = cam->ScreenToWorldPoint(Vector3{pixels.x, pixels.y, 0});
    Collider2D* hit = Physics2D::OverlapPoint(world.xy(), Physics2D::DefaultRaycastLayers);
    return hit ? hit->gameObject() : nullptr;
}

}  // namespace

void PointerRouter::Install(World& world) {
    world.SetPhaseHook(FramePhase::Input, [] { PointerRouter::Step(); });
}

void PointerRouter::SetUiHitTest(std::function<bool(Vector2 pixels)> hitTest) {
    State().uiHitTest = std::move(hitTest);
}

void PointerRouter::SetUiStep(std::function<void()> step) {
    State().uiStep = std::move(step);
}

GameObject* PointerRouter::pressedObject() {
    return State().pressed.get();
}

void PointerRouter::Step() {
    InputFeed::ApplyFrame();
    RouterState& s = State();
    if (s.uiStep) s.uiStep();

    if (Input::GetMouseButtonDown(0)) {
        const Vector3 p = Input::mousePosition();
        GameObject* target = PickUnderPointer({p.x, p.y});
        s.pressed = target;
        if (target) Send(target, Callback::Down);
    } else if (Input::GetMouseButton(0)) {
        if (GameObject* target = s.pressed.get()) Send(target, Callback::Drag);
    } else if (Input::GetMouseButtonUp(0)) {
        GameObject* target = s.pressed.get();
        s.pressed.reset();
        if (target) Send(target, Callback::Up);
    }
}

void PointerRouter::Reset() {
    State() = RouterState{};
}

}  // namespace engine
