// The main-thread dispatcher: a thread-safe queue of actions that the frame loop runs on the
// main thread, and the seam through which stand-ins deliver work "from another thread".
#pragma once

#include <cstddef>
#include <functional>

namespace engine::sdk {

class MainThreadDispatcher {
  public:
    // Queues `action` for the main thread; safe from any thread. It runs at the start of the
    // next frame (or the current one, when the queue has not been drained yet).
    static void Enqueue(std::function<void()> action);
    // Runs every queued action, in order (actions queued meanwhile wait for the next drain).
    static void Drain();
    static std::size_t Pending();
    static void Clear();

    // Whether the caller runs on the thread that started the program (the main thread).
    static bool OnMainThread();
};

// Runs `work` the way a phone SDK delivers its notifications: on a worker thread while the
// caller waits, so the work really runs off the main thread yet never races with it. Builds
// without threads (the web build) run it from the dispatcher queue in a later frame instead.
void RunOffMainThread(std::function<void()> work);
// Makes RunOffMainThread queue its work as the builds without threads do, so that path runs in
// the desktop tests too. Off by default.
void QueueOffMainThreadWork(bool queue);

}  // namespace engine::sdk
