// Timed sequences: C++20 coroutines hosted by a component and resumed by the frame loop.
//
//   engine::Sequence Blink(Lamp* self) {
//       co_await engine::Seconds{0.5f};     // game time, stands still at timeScale 0
//       co_await engine::RealSeconds{1};    // real time
//       co_await engine::Until{[&] { return self->ready; }};
//   }
//   StartSequence(Blink(this));
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/sequence/Coroutine.h"

namespace engine {

class Component;
class SequenceRunner;

namespace detail {
struct SequenceState;
}

// The coroutine type of a timed sequence. It does not run until started on a host.
struct Sequence {
    struct promise_type {
        detail::SequenceState* state = nullptr;
        Sequence get_return_object() {
            return Sequence{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    explicit Sequence(coro::coroutine_handle<promise_type> h) : handle(h) {}
    Sequence(Sequence&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    coro::coroutine_handle<promise_type> handle = nullptr;

    // Awaiting an unstarted sequence starts it on the same host and waits for it to finish.
    struct Awaiter;
    Awaiter operator co_await() &&;
};

// A running (or finished) sequence, as returned by StartSequence.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

    // Awaiting a handle waits until that sequence finishes or is stopped.
    bool await_ready() const { return !IsRunning(); }
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) const;
    void await_resume() const {}

  private:
    friend class SequenceRunner;
    friend class Component;
    friend struct Sequence;
    explicit SequenceHandle(std::weak_ptr<detail::SequenceState> s) : state_(std::move(s)) {}
    std::weak_ptr<detail::SequenceState> state_;
};

// Something that finishes later (template and resource loads).
class AsyncOperation {
  public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
};

namespace detail {
enum class WaitKind { None, NextFrame, EndOfFrame, GameTime, RealTime, Predicate, Sequence };

struct SequenceState {
    coro::coroutine_handle<Sequence::promise_type> handle = nullptr;
    Component* host = nullptr;
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;                // seconds on the game or real clock
    int suspendedFrame = 0;           // frame count when it last suspended
    long long suspendedPass = 0;      // resume pass counter when it last suspended
    std::function<bool()> predicate;  // true = resume
    std::shared_ptr<SequenceState> waitingOn;
    bool ownsWaitingOn = false;  // waitingOn is a nested `co_await Sequence`, not a handle
    bool running = false;        // inside resume() right now
    bool done = false;
    bool stopped = false;
};

// Marks the sequence behind `h` as waiting.
void SuspendOn(coro::coroutine_handle<Sequence::promise_type> h, WaitKind kind, double wakeAt = 0,
               std::function<bool()> predicate = {}, std::shared_ptr<SequenceState> on = {});
double CurrentTime(bool real);

struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame, after Update.
struct NextFrame : detail::WaitBase {
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) const {
        detail::SuspendOn(h, detail::WaitKind::NextFrame);
    }
};

// Resumes at the end of the current frame (after the draw list is built).
struct EndOfFrame : detail::WaitBase {
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) const {
        detail::SuspendOn(h, detail::WaitKind::EndOfFrame);
    }
};

// Waits `seconds` of game time (scaled; stands still while timeScale is 0).
struct Seconds : detail::WaitBase {
    double seconds;
    explicit Seconds(double s) : seconds(s) {}
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) const {
        detail::SuspendOn(h, detail::WaitKind::GameTime, detail::CurrentTime(false) + seconds);
    }
};

// Waits `seconds` of real time (unscaled).
struct RealSeconds : detail::WaitBase {
    double seconds;
    explicit RealSeconds(double s) : seconds(s) {}
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) const {
        detail::SuspendOn(h, detail::WaitKind::RealTime, detail::CurrentTime(true) + seconds);
    }
};

// Waits until the predicate is true (checked once per frame, after Update).
struct Until {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) const {
        detail::SuspendOn(h, detail::WaitKind::Predicate, 0, predicate);
    }
    void await_resume() const noexcept {}
};

// Waits while the predicate is true.
struct While {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) const {
        auto p = predicate;
        detail::SuspendOn(h, detail::WaitKind::Predicate, 0, [p] { return !p(); });
    }
    void await_resume() const noexcept {}
};

// Waits until an async operation is done. The operation must outlive the wait.
struct WaitFor {
    const AsyncOperation& operation;
    bool await_ready() const { return operation.isDone(); }
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> h) const {
        const AsyncOperation* op = &operation;
        detail::SuspendOn(h, detail::WaitKind::Predicate, 0, [op] { return op->isDone(); });
    }
    void await_resume() const noexcept {}
};

struct Sequence::Awaiter {
    Sequence child;
    SequenceHandle started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(coro::coroutine_handle<Sequence::promise_type> h);
    void await_resume() const noexcept {}
};

// Owns every running sequence of a world and resumes them at their points of the frame.
class SequenceRunner {
  public:
    SequenceRunner() = default;
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // Starts `sequence` on `host` and runs it up to its first wait.
    SequenceHandle Start(Component* host, Sequence sequence);
    void Stop(const SequenceHandle& handle);
    void StopAllFor(Component* host);
    void Clear();

    void ResumeFrame(double gameDelta, double realDelta);
    void ResumeEndOfFrame();
    size_t runningCount() const;

  private:
    friend void detail::SuspendOn(coro::coroutine_handle<Sequence::promise_type>, detail::WaitKind,
                                  double, std::function<bool()>,
                                  std::shared_ptr<detail::SequenceState>);
    void Resume(const std::shared_ptr<detail::SequenceState>& s);
    void Finish(const std::shared_ptr<detail::SequenceState>& s);
    void MarkStopped(const std::shared_ptr<detail::SequenceState>& s);
    void Compact();

    std::vector<std::shared_ptr<detail::SequenceState>> states_;
    long long pass_ = 0;
};

}  // namespace engine
