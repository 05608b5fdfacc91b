// The UI part of the input step: press, drag and release routing to UI controls.
#include "engine/ui/EventSystem.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/ui/BackButton.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

struct State {
    float threshold = 10;  // pixels
    bool active = false;   // a press that began on UI is in progress
    Ref<Component> press, drag;
    Ref<Graphic> pressHit;
    PointerEventData data;
    Vector2 lastPosition;
    bool overPress = false;
    // The answer for the press of this frame, so the world router does not raycast again.
    int claimFrame = -1;
    Vector2 claimPosition;
    bool claimed = false;
};

State& S() {
    static State s;
    return s;
}

[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&EventSystem::Reset), true);

IPointerHandler* Handler(const Ref<Component>& ref) {
    Component* c = ref.get();
    if (!c || c->destroying() || !c->isActiveAndEnabled()) return nullptr;
    return dynamic_cast<IPointerHandler*>(c);
}

template <class Pred>
Component* FindUp(GameObject* go, Pred wants) {
    for (GameObject* g = go; g; g = g->parentObject()) {
        for (const auto& c : g->components()) {
            if (c->destroying() || !c->isActiveAndEnabled()) continue;
            auto* h = dynamic_cast<IPointerHandler*>(c.get());
            if (h && wants(*h)) return c.get();
        }
    }
    return nullptr;
}

Vector2 PointerPosition() {
    const Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}

void Clear(State& s) {
    s.active = false;
    s.press.reset();
    s.drag.reset();
    s.pressHit.reset();
    s.data = PointerEventData{};
    s.overPress = false;
}

}  // namespace

float EventSystem::dragThresholdPixels() {
    return S().threshold;
}

void EventSystem::SetDragThresholdPixels(float pixels) {
    S().threshold = pixels > 0 ? pixels : 0;
}

void EventSystem::Install() {
    PointerRouter::SetUiHitTest([](Vector2 p) { return EventSystem::HitTest(p); });
    PointerRouter::SetUiStep([] { EventSystem::Step(); });
}

Component* EventSystem::FindPressHandler(GameObject* go) {
    return FindUp(go, [](const IPointerHandler& h) { return h.HandlesPress(); });
}

Component* EventSystem::FindDragHandler(GameObject* go) {
    return FindUp(go, [](const IPointerHandler& h) { return h.HandlesDrag(); });
}

bool EventSystem::HitTest(Vector2 screenPixels) {
    State& s = S();
    if (s.claimFrame == Time::frameCount() && s.claimPosition == screenPixels) return s.claimed;
    return Canvas::RaycastAll(screenPixels) != nullptr;
}

void EventSystem::Step() {
    if (Input::GetBackDown()) BackButton::PressTarget();
    State& s = S();
    const Vector2 pos = PointerPosition();
    if (Input::GetMouseButtonDown(0)) {
        Clear(s);
        Graphic* hit = Canvas::RaycastAll(pos);
        s.claimFrame = Time::frameCount();
        s.claimPosition = pos;
        s.claimed = hit != nullptr;
        if (!hit) return;
        s.active = true;
        s.pressHit = hit;
        s.data.position = s.data.pressPosition = pos;
        s.lastPosition = pos;
        s.press = FindPressHandler(hit->gameObject());
        s.drag = FindDragHandler(hit->gameObject());
        s.overPress = s.press.get() != nullptr;
        if (IPointerHandler* h = Handler(s.press)) h->OnPointerDown(s.data);
        if (IPointerHandler* h = Handler(s.drag)) h->OnInitializePotentialDrag(s.data);
        return;
    }
    if (!s.active) return;
    s.data.delta = pos - s.lastPosition;
    s.data.position = pos;
    s.lastPosition = pos;
    // A quick drag often moves and releases between two frames: the release frame carries the
    // last stretch of the movement, which must reach the drag before the release does, or the
    // control stops short of where the finger left.
    if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) {
        const float t = s.threshold;
        if (s.drag && !s.data.dragging && (pos - s.data.pressPosition).sqrMagnitude() >= t * t) {
            s.data.dragging = true;
            if (IPointerHandler* h = Handler(s.drag)) h->OnBeginDrag(s.data);
            // A drag taken by another control ends the press without a click.
            if (s.press && !(s.press == s.drag)) {
                if (IPointerHandler* hp = Handler(s.press)) hp->OnPointerUp(s.data);
                s.data.eligibleForClick = false;
                s.press.reset();
            }
        }
        if (s.data.dragging && (s.data.delta.x != 0 || s.data.delta.y != 0))
            if (IPointerHandler* h = Handler(s.drag)) h->OnDrag(s.data);
        if (Component* press = s.press.get()) {
            Graphic* over = Canvas::RaycastAll(pos);
            s.overPress = over && FindPressHandler(over->gameObject()) == press;
        }
        if (!Input::GetMouseButtonUp(0)) return;
    }
    if (Input::GetMouseButtonUp(0)) {
        const bool cancelled =
            Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Canceled;
        const Ref<Component> press = s.press;
        const Ref<Component> drag = s.drag;
        PointerEventData data = s.data;
        const bool wasDragging = data.dragging;
        Clear(s);
        if (IPointerHandler* h = Handler(press)) {
            h->OnPointerUp(data);
            if (data.eligibleForClick && !cancelled) {
                Graphic* over = Canvas::RaycastAll(pos);
                if (over && FindPressHandler(over->gameObject()) == press.get())
                    if (IPointerHandler* again = Handler(press)) again->OnPointerClick(data);
            }
        }
        if (wasDragging)
            if (IPointerHandler* h = Handler(drag)) h->OnEndDrag(data);
        return;
    }
    // Neither held nor released: the press was lost (the router was reset).
    Clear(s);
}

Component* EventSystem::pressedControl() {
    return S().press.get();
}

Component* EventSystem::dragControl() {
    return S().drag.get();
}

bool EventSystem::dragging() {
    return S().active && S().data.dragging;
}

bool EventSystem::IsPressedAndOver(const Component* control) {
    const State& s = S();
    return s.active && control && s.press.get() == control && s.overPress;
}

Graphic* EventSystem::pressRaycast() {
    return S().pressHit.get();
}

void EventSystem::Reset() {
    State& s = S();
    const float threshold = 10;
    s = State{};
    s.threshold = threshold;
}

}  // namespace engine
