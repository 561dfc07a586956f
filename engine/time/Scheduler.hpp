#pragma once
// Game-time timers and coroutines, resumed once per frame after the per-frame updates.
//
// Rules every feature can rely on:
// - Whatever is registered during frame n (a timer, a routine's wait) runs at the earliest in the
//   tick of frame n + 1, so an Invoke with delay 0 or a WaitFrame always lets one frame pass.
// - Due timers run in due-time order, then in registration order; routines resume in start order,
//   after the timers.
// - A repeating timer runs at most once per tick; occurrences missed in a long frame are dropped and
//   the schedule keeps its phase.
// - Everything registered with an Owner ends when the owner is destroyed or stopped; callbacks of a
//   dead owner are never called and its routine frames are freed.
// - An exception escaping a timer or a routine ends only that timer or routine and is logged.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/Owner.hpp"
#include "engine/time/Routine.hpp"

namespace fr {

struct TimerHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TimerHandle, TimerHandle) = default;
};

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Scheduler {
  public:
    explicit Scheduler(Clock& clock, Log* log = nullptr);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `fn` once after `delaySeconds` of game time.
    TimerHandle Invoke(Owner& owner, float delaySeconds, std::function<void()> fn);
    // Calls `fn` after `delaySeconds`, then every `intervalSeconds` (every tick when <= 0).
    TimerHandle InvokeRepeating(Owner& owner, float delaySeconds, float intervalSeconds,
                                std::function<void()> fn);
    // The same on real time, unaffected by the time scale.
    TimerHandle InvokeRealtime(Owner& owner, float delaySeconds, std::function<void()> fn);
    TimerHandle InvokeRepeatingRealtime(Owner& owner, float delaySeconds, float intervalSeconds,
                                        std::function<void()> fn);
    // Returns whether a pending timer was cancelled. Safe from inside any callback.
    bool Cancel(TimerHandle handle);
    bool IsActive(TimerHandle handle) const;

    // Runs `routine` at once up to its first wait. The handle stays valid after the routine ends
    // (IsRunning then answers false).
    RoutineHandle Start(Owner& owner, Routine routine);
    // Ends a routine and frees its frames; from inside the routine itself it ends at its next wait.
    bool Stop(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;

    // Runs the due timers and resumes the routines whose wait is over. Call once per frame, after
    // Clock::BeginFrame.
    void Tick();

    std::size_t ActiveTimerCount() const;
    std::size_t RunningRoutineCount() const;

  private:
    struct Timer {
        Owner::Token owner;
        std::function<void()> fn;
        double due = 0;
        double interval = 0;
        int64_t sinceFrame = 0;
        bool repeating = false;
        bool realtime = false;
        bool cancelled = false;
    };
    struct RoutineEntry {
        Owner::Token owner;
        Routine routine;
        detail::RoutineTask task;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
    };

    TimerHandle AddTimer(Owner& owner, float delay, float interval, bool repeating, bool realtime,
                         std::function<void()> fn);
    double Now(bool realtime) const;
    bool IsLive(const Timer& timer) const;
    void RunTimers();
    void RunTimer(uint64_t id, double due);
    void Reschedule(Timer& timer) const;
    void ResumeRoutines();
    bool IsWaitOver(uint64_t id, RoutineEntry& entry);
    void Resume(uint64_t id, RoutineEntry& entry);
    void Finish(RoutineEntry& entry);
    void ReportError(std::string_view what, uint64_t id, std::exception_ptr error);
    void Sweep();

    Clock& clock_;
    Log* log_;
    uint64_t nextId_ = 1;
    int depth_ = 0;  // callbacks currently on the stack: entries are then only marked, not erased
    bool closing_ = false;
    std::map<uint64_t, Timer> timers_;
    std::map<uint64_t, std::unique_ptr<RoutineEntry>> routines_;
    // Work lists of one Tick (due timers as (due time, id); routine ids), reused every frame.
    std::vector<std::pair<double, uint64_t>> dueScratch_;
    std::vector<uint64_t> idScratch_;
};

}  // namespace fr
