// Pointer state and the event feed that fills it once per frame.
#include "engine/input/Input.h"

#include <cmath>
#include <deque>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

enum class EventKind { Down, Move, Up, Cancel };

struct PointerEvent {
    EventKind kind;
    Vector2 pixels;
};

struct PointerState {
    Vector2 position{};
    Vector2 delta{};
    bool held = false;
    bool down = false;      // went down this frame
    bool up = false;        // released this frame
    bool canceled = false;  // this frame's release was a cancel
    bool back = false;      // the back action arrived this frame
};

PointerState g_state;
std::deque<PointerEvent> g_queue;
int g_backPending = 0;

bool Finite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void Enqueue(EventKind kind, Vector2 pixels) {
    if (!Finite(pixels)) {
        Log::Warning("InputFeed: ignored a pointer event at a non-finite position");
        return;
    }
    g_queue.push_back({kind, pixels});
}

void ResetInput() {
    g_state = PointerState{};
    g_queue.clear();
    g_backPending = 0;
}
[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&ResetInput), true);

}  // namespace

// --- Input ------------------------------------------------------------------------------------

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && g_state.down;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && g_state.held;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && g_state.up;
}
Vector3 Input::mousePosition() {
    return {g_state.position.x, g_state.position.y, 0};
}

int Input::touchCount() {
    return g_state.held || g_state.up ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    if (index != 0 || touchCount() == 0) {
        Log::Error("Input.GetTouch: no touch at index " + std::to_string(index) +
                   " (touchCount is " + std::to_string(touchCount()) + ")");
        return Touch{-1, {}, {}, TouchPhase::Canceled};
    }
    Touch t;
    t.fingerId = 0;
    t.position = g_state.position;
    t.deltaPosition = g_state.delta;
    if (g_state.down)
        t.phase = TouchPhase::Began;
    else if (g_state.up)
        t.phase = g_state.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else
        t.phase = g_state.delta == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    return t;
}

bool Input::touchSupported() {
    return Application::isMobilePlatform();
}

bool Input::GetBackDown() {
    return g_state.back;
}

void Input::Reset() {
    ResetInput();
}

// --- InputFeed --------------------------------------------------------------------------------

void InputFeed::PointerDown(Vector2 pixels) {
    Enqueue(EventKind::Down, pixels);
}
void InputFeed::PointerMove(Vector2 pixels) {
    Enqueue(EventKind::Move, pixels);
}
void InputFeed::PointerUp(Vector2 pixels) {
    Enqueue(EventKind::Up, pixels);
}
void InputFeed::PointerUp() {
    // The position of the latest queued event, else the current one.
    Enqueue(EventKind::Up, g_queue.empty() ? g_state.position : g_queue.back().pixels);
}
void InputFeed::PointerCancel() {
    Enqueue(EventKind::Cancel, g_queue.empty() ? g_state.position : g_queue.back().pixels);
}
void InputFeed::Back() {
    ++g_backPending;
}
int InputFeed::pending() {
    return static_cast<int>(g_queue.size()) + g_backPending;
}

void InputFeed::ApplyFrame() {
    PointerState& s = g_state;
    const Vector2 before = s.position;
    s.down = s.up = s.canceled = false;
    s.back = g_backPending > 0;
    if (s.back) --g_backPending;
    while (!g_queue.empty()) {
        const PointerEvent e = g_queue.front();
        g_queue.pop_front();
        s.position = e.pixels;
        if (e.kind == EventKind::Down && !s.held) {
            s.held = true;
            s.down = true;
            break;  // the press gets this frame; later events wait for the next one
        }
        if ((e.kind == EventKind::Up || e.kind == EventKind::Cancel) && s.held) {
            s.held = false;
            s.up = true;
            s.canceled = e.kind == EventKind::Cancel;
            break;
        }
        // Moves, and a press while held or a release while up (a confused feed), only move.
    }
    s.delta = s.down ? Vector2{} : s.position - before;
}

}  // namespace engine
