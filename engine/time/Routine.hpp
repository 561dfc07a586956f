#pragma once
// Coroutines for step lists such as "show the panel, wait 0.6 s, wait until the page is closed".
// A function returning `Routine` is handed to `Scheduler::Start`; inside it may `co_await` only the
// waits below or another `Routine` (run as a sub-routine until it finishes). Anything else is
// rejected at compile time, so every suspension is one the scheduler knows how to resume.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/time/Clock.hpp"

// Handing over between a routine and its sub-routine is a tail call where the target guarantees
// one. WebAssembly without the tail-call feature does not: there the sub-routine is started
// nested inside the caller's suspension, and the finished sub-routine resumes its caller from its
// final suspension (one native frame per level of nesting, which the game's shallow step lists
// afford).
#if defined(__EMSCRIPTEN__) && !defined(__wasm_tail_call__)
#define FLIPRIDE_ROUTINE_NESTED_HANDOVER 1
#endif

namespace fr {

namespace detail {

enum class WaitKind { None, GameTime, RealTime, Frame, Until };

// What one started routine (with all its nested sub-routines) is waiting for. Owned by the
// scheduler; every frame of the routine's call chain points at the same task.
struct RoutineTask {
    const Clock* clock = nullptr;
    std::coroutine_handle<> leaf;  // innermost suspended frame: the one to resume
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;       // game or real seconds, by kind
    int64_t sinceFrame = 0;  // frame in which the wait began; it ends in a later frame
    std::function<bool()> until;
};

class WaitAwaiter;
class SubRoutineAwaiter;

}  // namespace detail

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

  private:
    friend class Scheduler;
    friend class detail::SubRoutineAwaiter;
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) std::exchange(handle_, {}).destroy();
    }

    Handle handle_;
};

namespace detail {

template <class T>
concept RoutineWait = std::is_same_v<std::remove_cvref_t<T>, WaitAwaiter>;

// Suspends the caller until the scheduler sees its condition met in a later frame.
class WaitAwaiter {
  public:
    WaitAwaiter(WaitKind kind, double seconds, std::function<bool()> until = {})
        : kind_(kind), seconds_(seconds), until_(std::move(until)) {}

    // A condition that already holds does not cost a frame.
    bool await_ready() const { return kind_ == WaitKind::Until && (!until_ || until_()); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> caller);
    void await_resume() const noexcept {}

  private:
    WaitKind kind_;
    double seconds_;
    std::function<bool()> until_;
};

// Runs a sub-routine inside the caller's task and resumes the caller when it ends, passing on any
// exception that escaped it.
class SubRoutineAwaiter {
  public:
    explicit SubRoutineAwaiter(Routine&& owned) : owned_(std::move(owned)), child_(owned_.handle_) {}
    explicit SubRoutineAwaiter(Routine& borrowed) : child_(borrowed.handle_) {}

    bool await_ready() const noexcept { return !child_ || child_.done(); }
#ifdef FLIPRIDE_ROUTINE_NESTED_HANDOVER
    // False when the sub-routine ended at once: the caller goes on without a nested resume.
    bool await_suspend(std::coroutine_handle<Routine::promise_type> caller) noexcept;
#else
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Routine::promise_type> caller) noexcept;
#endif
    void await_resume() const;

  private:
    Routine owned_;
    Routine::Handle child_;
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
#ifdef FLIPRIDE_ROUTINE_NESTED_HANDOVER
    void await_suspend(std::coroutine_handle<Routine::promise_type> done) noexcept;
#else
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Routine::promise_type> done) noexcept;
#endif
    void await_resume() const noexcept {}
};

}  // namespace detail

struct Routine::promise_type {
    detail::RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the routine that awaits this one, if any
    std::exception_ptr error;
#ifdef FLIPRIDE_ROUTINE_NESTED_HANDOVER
    bool startingNested = false;  // run from its caller's suspension, which goes on by itself
#endif

    Routine get_return_object() {
        return Routine(Handle::from_promise(*this));
    }
    // Nothing runs until the scheduler (or an awaiting routine) starts it.
    std::suspend_always initial_suspend() const noexcept {
        return {};
    }
    detail::FinalAwaiter final_suspend() const noexcept {
        return {};
    }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept {
        error = std::current_exception();
    }

    template <detail::RoutineWait W>
    W&& await_transform(W&& wait) const noexcept {
        return std::forward<W>(wait);
    }
    detail::SubRoutineAwaiter await_transform(Routine&& sub) const {
        return detail::SubRoutineAwaiter(std::move(sub));
    }
    detail::SubRoutineAwaiter await_transform(Routine& sub) const {
        return detail::SubRoutineAwaiter(sub);
    }
};

// Game time: scaled by the time scale, frozen at time scale 0. Always lasts at least one frame.
inline detail::WaitAwaiter Wait(float seconds) {
    return {detail::WaitKind::GameTime, seconds};
}
// Real time, independent of the time scale. Always lasts at least one frame.
inline detail::WaitAwaiter WaitRealtime(float seconds) {
    return {detail::WaitKind::RealTime, seconds};
}
// Resumes at the scheduler's tick of the next frame.
inline detail::WaitAwaiter WaitFrame() {
    return {detail::WaitKind::Frame, 0};
}
// Checked once per tick; continues at once when the condition already holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {detail::WaitKind::Until, 0, std::move(condition)};
}

namespace detail {

inline void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> caller) {
    RoutineTask& task = *caller.promise().task;
    task.leaf = caller;
    task.kind = kind_;
    task.sinceFrame = task.clock->frameCount();
    task.until = std::move(until_);
    if (kind_ == WaitKind::GameTime) task.wakeAt = task.clock->time() + seconds_;
    if (kind_ == WaitKind::RealTime) task.wakeAt = task.clock->unscaledTime() + seconds_;
}

#ifdef FLIPRIDE_ROUTINE_NESTED_HANDOVER
inline bool SubRoutineAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> caller) noexcept {
    Routine::promise_type& child = child_.promise();
    child.task = caller.promise().task;
    child.continuation = caller;
    child.startingNested = true;
    child_.resume();
    if (child_.done()) return false;
    // Suspended at a wait: the scheduler resumes it later, and its end resumes the caller.
    child.startingNested = false;
    return true;
}
#else
inline std::coroutine_handle<> SubRoutineAwaiter::await_suspend(
    std::coroutine_handle<Routine::promise_type> caller) noexcept {
    child_.promise().task = caller.promise().task;
    child_.promise().continuation = caller;
    return child_;
}
#endif

inline void SubRoutineAwaiter::await_resume() const {
    if (child_ && child_.promise().error) std::rethrow_exception(child_.promise().error);
}

#ifdef FLIPRIDE_ROUTINE_NESTED_HANDOVER
// Nothing touches `done` after the resume: the caller may destroy this frame as it goes on.
inline void FinalAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> done) noexcept {
    Routine::promise_type& promise = done.promise();
    if (promise.continuation && !promise.startingNested) promise.continuation.resume();
}
#else
inline std::coroutine_handle<> FinalAwaiter::await_suspend(
    std::coroutine_handle<Routine::promise_type> done) noexcept {
    if (auto next = done.promise().continuation) return next;
    return std::noop_coroutine();
}
#endif

}  // namespace detail

}  // namespace fr
