// The sequence runner: starts, resumes and stops the coroutines hosted by components.
#include "engine/sequence/Sequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-6;

SequenceRunner& Runner() {
    World* w = World::current();
    if (!w) throw std::logic_error("sequences need a world");
    return w->sequences();
}
}  // namespace

// --- Sequence -------------------------------------------------------------------------------

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Sequence stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Sequence stopped by an unknown exception");
    }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle) handle.destroy();
}

Sequence::Awaiter Sequence::operator co_await() && {
    return Awaiter{std::move(*this), {}};
}

bool Sequence::Awaiter::await_suspend(coro::coroutine_handle<Sequence::promise_type> h) {
    detail::SequenceState* parent = h.promise().state;
    started = Runner().Start(parent ? parent->host : nullptr, std::move(child));
    auto childState = started.state_.lock();
    if (!childState || childState->done) return false;  // finished at once: carry on
    detail::SuspendOn(h, detail::WaitKind::Sequence, 0, {}, childState);
    if (parent) parent->ownsWaitingOn = true;
    return true;
}

bool SequenceHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->done;
}

void SequenceHandle::await_suspend(coro::coroutine_handle<Sequence::promise_type> h) const {
    detail::SuspendOn(h, detail::WaitKind::Sequence, 0, {}, state_.lock());
}

// --- Suspension -----------------------------------------------------------------------------

namespace detail {

double CurrentTime(bool real) {
    World* w = World::current();
    if (!w) return 0;
    return real ? w->unscaledTime() : w->time();
}

void SuspendOn(coro::coroutine_handle<Sequence::promise_type> h, WaitKind kind, double wakeAt,
               std::function<bool()> predicate, std::shared_ptr<SequenceState> on) {
    SequenceState* s = h.promise().state;
    if (!s) return;
    World* w = World::current();
    s->wait = kind;
    s->wakeAt = wakeAt;
    s->predicate = std::move(predicate);
    s->waitingOn = std::move(on);
    s->ownsWaitingOn = false;
    s->suspendedFrame = w ? w->frameCount() : 0;
    s->suspendedPass = w ? w->sequences().pass_ : 0;
}

}  // namespace detail

// --- Runner ---------------------------------------------------------------------------------

SequenceRunner::~SequenceRunner() {
    Clear();
}

SequenceHandle SequenceRunner::Start(Component* host, Sequence sequence) {
    if (!sequence.handle) return {};
    if (host && !host->gameObject()->activeInHierarchy()) {
        Log::Error("Sequence couldn't be started because the game object '" +
                   host->gameObject()->name() + "' is inactive");
        return {};
    }
    auto s = std::make_shared<detail::SequenceState>();
    s->handle = sequence.handle;
    sequence.handle = nullptr;
    s->handle.promise().state = s.get();
    s->host = host;
    if (host) ++host->runningSequences_;
    states_.push_back(s);
    SequenceHandle handle{s};
    Resume(s);
    return handle;
}

void SequenceRunner::Resume(const std::shared_ptr<detail::SequenceState>& s) {
    s->wait = detail::WaitKind::None;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->stopped) {
        // Stopped from inside its own step: the frame can only go now that it has suspended.
        if (s->handle) s->handle.destroy();
        s->handle = nullptr;
        return;
    }
    if (s->handle.done()) Finish(s);
}

void SequenceRunner::Finish(const std::shared_ptr<detail::SequenceState>& s) {
    if (s->done) return;
    s->done = true;
    if (s->host) --s->host->runningSequences_;
    if (s->handle && !s->running) {
        s->handle.destroy();
        s->handle = nullptr;
    }
    // Sequences waiting for this one carry on in the same frame.
    std::vector<std::shared_ptr<detail::SequenceState>> waiters;
    for (auto& o : states_)
        if (!o->done && !o->running && o->wait == detail::WaitKind::Sequence && o->waitingOn == s)
            waiters.push_back(o);
    for (auto& w : waiters)
        if (!w->done && w->wait == detail::WaitKind::Sequence) Resume(w);
}

void SequenceRunner::MarkStopped(const std::shared_ptr<detail::SequenceState>& s) {
    if (s->done) return;
    s->stopped = true;
    s->done = true;
    if (s->host) --s->host->runningSequences_;
    if (!s->running && s->handle) {
        s->handle.destroy();
        s->handle = nullptr;
    }
    // A nested sequence it was waiting for stops with it: that one may read the stopped one's
    // locals (arguments passed by reference), which are gone now. A sequence awaited by its
    // handle runs on: it was started on its own.
    if (s->wait == detail::WaitKind::Sequence && s->ownsWaitingOn && s->waitingOn) {
        std::shared_ptr<detail::SequenceState> child = std::move(s->waitingOn);
        MarkStopped(child);
    }
}

void SequenceRunner::Stop(const SequenceHandle& handle) {
    if (auto s = handle.state_.lock()) MarkStopped(s);
}

void SequenceRunner::StopAllFor(Component* host) {
    for (size_t i = 0; i < states_.size(); ++i) {
        auto s = states_[i];
        if (s->host == host && !s->done) MarkStopped(s);
    }
}

void SequenceRunner::Clear() {
    for (auto& s : states_) {
        if (!s->done) MarkStopped(s);
    }
    states_.clear();
}

void SequenceRunner::ResumeFrame(double /*gameDelta*/, double /*realDelta*/) {
    ++pass_;
    World* w = World::current();
    const int frame = w ? w->frameCount() : 0;
    const double gameNow = w ? w->time() : 0;
    const double realNow = w ? w->unscaledTime() : 0;
    auto snapshot = states_;
    for (auto& s : snapshot) {
        if (s->done || s->running || s->suspendedPass >= pass_) continue;
        if (s->suspendedFrame >= frame) continue;  // never resume in the frame it waited in
        bool ready = false;
        switch (s->wait) {
            case detail::WaitKind::NextFrame:
                ready = true;
                break;
            case detail::WaitKind::GameTime:
                ready = gameNow + kTimeEpsilon >= s->wakeAt;
                break;
            case detail::WaitKind::RealTime:
                ready = realNow + kTimeEpsilon >= s->wakeAt;
                break;
            case detail::WaitKind::Predicate:
                ready = s->predicate && s->predicate();
                break;
            case detail::WaitKind::Sequence:
                ready = !s->waitingOn || s->waitingOn->done;
                break;
            case detail::WaitKind::EndOfFrame:
            case detail::WaitKind::None:
                break;
        }
        if (ready && !s->done) Resume(s);
    }
    Compact();
}

void SequenceRunner::ResumeEndOfFrame() {
    ++pass_;
    auto snapshot = states_;
    for (auto& s : snapshot) {
        if (s->done || s->running || s->suspendedPass >= pass_) continue;
        if (s->wait == detail::WaitKind::EndOfFrame) Resume(s);
    }
    Compact();
}

void SequenceRunner::Compact() {
    std::erase_if(states_, [](const auto& s) { return s->done && !s->running; });
}

size_t SequenceRunner::runningCount() const {
    return static_cast<size_t>(
        std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->done; }));
}

// --- Component entry points ------------------------------------------------------------------

SequenceHandle Component::StartSequence(Sequence sequence) {
    return Runner().Start(this, std::move(sequence));
}

void Component::StopSequence(const SequenceHandle& handle) {
    Runner().Stop(handle);
}

void Component::StopAllSequences() {
    if (runningSequences_ > 0) Runner().StopAllFor(this);
}

}  // namespace engine
