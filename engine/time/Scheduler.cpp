#include "engine/time/Scheduler.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace fr {

namespace {
// Game time is a sum of float frame steps; without a little slack a wait of exactly 1 s could end a
// frame late because of rounding.
constexpr double TimeSlack = 1e-6;

}  // namespace

Scheduler::Scheduler(Clock& clock, Log* log) : clock_(clock), log_(log) {}

Scheduler::~Scheduler() {
    // Frames freed here may run destructors that call back into the scheduler; they find it empty.
    closing_ = true;
    auto routines = std::move(routines_);
    routines_.clear();
    routines.clear();
    timers_.clear();
}

TimerHandle Scheduler::Invoke(Owner& owner, float delaySeconds, std::function<void()> fn) {
    return AddTimer(owner, delaySeconds, 0, false, false, std::move(fn));
}

TimerHandle Scheduler::InvokeRepeating(Owner& owner, float delaySeconds, float intervalSeconds,
                                       std::function<void()> fn) {
    return AddTimer(owner, delaySeconds, intervalSeconds, true, false, std::move(fn));
}

TimerHandle Scheduler::InvokeRealtime(Owner& owner, float delaySeconds, std::function<void()> fn) {
    return AddTimer(owner, delaySeconds, 0, false, true, std::move(fn));
}

TimerHandle Scheduler::InvokeRepeatingRealtime(Owner& owner, float delaySeconds, float intervalSeconds,
                                               std::function<void()> fn) {
    return AddTimer(owner, delaySeconds, intervalSeconds, true, true, std::move(fn));
}

TimerHandle Scheduler::AddTimer(Owner& owner, float delay, float interval, bool repeating, bool realtime,
                                std::function<void()> fn) {
    if (closing_ || !fn) return {};
    Timer timer;
    timer.owner = owner.token();
    timer.fn = std::move(fn);
    timer.due = Now(realtime) + std::max(0.0f, delay);
    timer.interval = std::max(0.0f, interval);
    timer.sinceFrame = clock_.frameCount();
    timer.repeating = repeating;
    timer.realtime = realtime;
    const uint64_t id = nextId_++;
    timers_.emplace(id, std::move(timer));
    return TimerHandle{id};
}

double Scheduler::Now(bool realtime) const {
    return realtime ? clock_.unscaledTime() : clock_.time();
}

bool Scheduler::IsLive(const Timer& timer) const {
    return !timer.cancelled && !timer.owner.expired();
}

bool Scheduler::Cancel(TimerHandle handle) {
    auto it = timers_.find(handle.id);
    if (it == timers_.end() || !IsLive(it->second)) return false;
    // The callback being cancelled may be the one running right now; erase it only when none is.
    it->second.cancelled = true;
    if (depth_ == 0) timers_.erase(it);
    return true;
}

bool Scheduler::IsActive(TimerHandle handle) const {
    auto it = timers_.find(handle.id);
    return it != timers_.end() && IsLive(it->second);
}

std::size_t Scheduler::ActiveTimerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [this](const auto& kv) { return IsLive(kv.second); }));
}

void Scheduler::Tick() {
    ++depth_;
    RunTimers();
    ResumeRoutines();
    --depth_;
    Sweep();
}

void Scheduler::RunTimers() {
    const int64_t frame = clock_.frameCount();
    // The due list keeps its capacity from frame to frame: a frame with timers allocates nothing.
    dueScratch_.clear();
    for (auto& [id, timer] : timers_) {
        if (!IsLive(timer) || timer.sinceFrame >= frame) continue;
        if (timer.due <= Now(timer.realtime) + TimeSlack) dueScratch_.push_back({timer.due, id});
    }
    std::sort(dueScratch_.begin(), dueScratch_.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    for (const auto& [due, id] : dueScratch_) RunTimer(id, due);
}

void Scheduler::RunTimer(uint64_t id, double due) {
    auto it = timers_.find(id);
    // An earlier callback of this tick may have cancelled it, stopped its owner or, for a repeating
    // timer, it may already have been moved on.
    if (it == timers_.end() || !IsLive(it->second) || it->second.due != due) return;
    Timer& timer = it->second;
    try {
        timer.fn();
    } catch (...) {
        ReportError("timer", id, std::current_exception());
        timer.cancelled = true;
        return;
    }
    if (!timer.repeating) timer.cancelled = true;
    if (IsLive(timer)) Reschedule(timer);
}

void Scheduler::Reschedule(Timer& timer) const {
    const double now = Now(timer.realtime);
    if (timer.interval <= 0) {
        timer.due = now;
        return;
    }
    timer.due += timer.interval;
    if (timer.due <= now + TimeSlack) {
        // Drop the occurrences a long frame skipped, keeping the phase of the schedule.
        const double missed = std::floor((now + TimeSlack - timer.due) / timer.interval) + 1;
        timer.due += missed * timer.interval;
    }
}

RoutineHandle Scheduler::Start(Owner& owner, Routine routine) {
    if (closing_ || !routine.Valid() || routine.Done()) return {};
    const uint64_t id = nextId_++;
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = owner.token();
    entry->routine = std::move(routine);
    entry->task.clock = &clock_;
    entry->task.leaf = entry->routine.handle_;
    entry->routine.handle_.promise().task = &entry->task;
    RoutineEntry& started = *entry;
    routines_.emplace(id, std::move(entry));
    Resume(id, started);
    if (depth_ == 0) Sweep();
    return RoutineHandle{id};
}

bool Scheduler::Stop(RoutineHandle handle) {
    auto it = routines_.find(handle.id);
    if (it == routines_.end() || it->second->finished) return false;
    RoutineEntry& entry = *it->second;
    // A routine cannot free the frames it is running in: it ends when control comes back here.
    if (entry.running) {
        entry.stopRequested = true;
        return true;
    }
    Finish(entry);
    if (depth_ == 0) Sweep();
    return true;
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    auto it = routines_.find(handle.id);
    if (it == routines_.end()) return false;
    const RoutineEntry& entry = *it->second;
    return !entry.finished && !entry.stopRequested && !entry.owner.expired();
}

std::size_t Scheduler::RunningRoutineCount() const {
    std::size_t count = 0;
    for (const auto& [id, entry] : routines_) {
        if (IsRunning(RoutineHandle{id})) ++count;
    }
    return count;
}

void Scheduler::ResumeRoutines() {
    idScratch_.clear();
    for (const auto& [id, entry] : routines_) idScratch_.push_back(id);
    for (uint64_t id : idScratch_) {
        auto it = routines_.find(id);
        if (it == routines_.end()) continue;
        RoutineEntry& entry = *it->second;
        if (entry.finished || entry.running) continue;
        if (entry.owner.expired()) {
            Finish(entry);
            continue;
        }
        // The condition itself may have stopped the routine or its owner.
        if (IsWaitOver(id, entry) && !entry.finished && !entry.owner.expired()) Resume(id, entry);
    }
}

bool Scheduler::IsWaitOver(uint64_t id, RoutineEntry& entry) {
    const detail::RoutineTask& task = entry.task;
    if (task.sinceFrame >= clock_.frameCount()) return false;
    switch (task.kind) {
        case detail::WaitKind::GameTime:
            return clock_.time() + TimeSlack >= task.wakeAt;
        case detail::WaitKind::RealTime:
            return clock_.unscaledTime() + TimeSlack >= task.wakeAt;
        case detail::WaitKind::Until:
            try {
                return !task.until || task.until();
            } catch (...) {
                ReportError("routine condition", id, std::current_exception());
                Finish(entry);
                return false;
            }
        case detail::WaitKind::Frame:
        case detail::WaitKind::None:
            return true;
    }
    return true;
}

void Scheduler::Resume(uint64_t id, RoutineEntry& entry) {
    entry.task.kind = detail::WaitKind::None;
    entry.task.until = nullptr;
    entry.running = true;
    ++depth_;
    entry.task.leaf.resume();
    --depth_;
    entry.running = false;
    const auto& promise = entry.routine.handle_.promise();
    if (entry.routine.Done() && promise.error) ReportError("routine", id, promise.error);
    if (entry.routine.Done() || entry.stopRequested || entry.owner.expired()) Finish(entry);
}

void Scheduler::Finish(RoutineEntry& entry) {
    // Freeing the frames may run destructors that call back into the scheduler; the entry is
    // already marked so they see it as ended, and nothing is erased while they run. The wait
    // condition is kept until the sweep: it may be the very function asking for this stop.
    entry.finished = true;
    ++depth_;
    entry.routine = Routine{};
    --depth_;
}

void Scheduler::ReportError(std::string_view what, uint64_t id, std::exception_ptr error) {
    if (!log_) return;
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown exception";
    }
    log_->Error("Scheduler: " + std::string(what) + " " + std::to_string(id) +
                " ended by an error: " + message);
}

void Scheduler::Sweep() {
    // Free the frames of owners that died since the last tick rather than keeping them a frame.
    for (auto& [id, entry] : routines_) {
        if (!entry->finished && entry->owner.expired()) Finish(*entry);
    }
    std::erase_if(timers_, [this](const auto& kv) { return !IsLive(kv.second); });
    std::erase_if(routines_, [](const auto& kv) { return kv.second->finished; });
}

}  // namespace fr
