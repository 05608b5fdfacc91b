// Pointer input as the game reads it (mouse and touch state queries), and the feed that
// back-ends and tests push pointer events into.
#pragma once

#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position{};       // pixels, origin at the bottom left of the screen
    Vector2 deltaPosition{};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

// Per-frame pointer state. There is one pointer: the desktop mouse acts as a single finger and
// a touch screen's first finger drives the mouse queries, so both sets of queries agree.
// Values change only at the input step of a frame and hold for the rest of that frame.
class Input {
  public:
    // Only button 0 (primary button / finger) exists; other buttons always read false.
    // True on the frame the pointer went down.
    static bool GetMouseButtonDown(int button);
    // True while the pointer is held, from the frame it went down until the frame before it
    // is released.
    static bool GetMouseButton(int button);
    // True on the frame the pointer was released (or the touch was cancelled).
    static bool GetMouseButtonUp(int button);
    // Last known pointer position: pixels, bottom-left origin, z = 0.
    static Vector3 mousePosition();

    // 1 from the frame the pointer goes down up to and including the frame it is released,
    // else 0.
    static int touchCount();
    // The touch at `index` (0 only). Out of range gives a Canceled touch with fingerId -1 and
    // an error line in the log.
    static Touch GetTouch(int index);
    // True on the phone platforms (Application::platform()).
    static bool touchSupported();
    // True on the frame the system's back action arrived: Escape on the desktop, the phone's
    // back button (or the browser's back) in the web build. UI routing gives it to the
    // topmost BackButton; game code may read it too.
    static bool GetBackDown();

    // Back to "no pointer" (also registered as a static reset).
    static void Reset();
};

// The event side. Events queue up and are applied at the input step of the next frame, in
// order, up to and including the first press or release: each press and each release gets
// a frame of its own, so a tap that went down and up between two frames is seen as a press
// in one frame and a release in the next.
class InputFeed {
  public:
    static void PointerDown(Vector2 pixels);
    static void PointerMove(Vector2 pixels);
    static void PointerUp(Vector2 pixels);
    // Releases at the last known position.
    static void PointerUp();
    // The system took the pointer away (focus lost, gesture taken over): a release whose
    // touch phase is Canceled.
    static void PointerCancel();
    // The system's back action (see Input::GetBackDown); several queued ones take a frame each.
    static void Back();
    // Events not yet applied.
    static int pending();

    // Applies the queued events for a new frame (called by the input step; see PointerRouter).
    static void ApplyFrame();
};

}  // namespace engine
