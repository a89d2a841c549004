/*
 * Runs coroutine frames in reusable slots. `start` takes over a frame and runs it to its first
 * wait; the awaitables find their slot through the promise and record there when to wake, and
 * `resumeDue` checks those records once per tick. A frame is destroyed in `release`, which frees
 * the slot and changes its generation, so old handles no longer match.
 */
#include "platform/routine/Routine.h"

namespace md {

void Wait::await_suspend(Routine::Handle h) const { h.promise().scheduler->suspendFor(h, seconds); }

void WaitUntil::await_suspend(Routine::Handle h) const { h.promise().scheduler->suspendUntil(h, condition); }

// An empty routine gives an empty handle. A routine that never waits is already finished when this
// returns, and its handle is stale.
RoutineHandle RoutineScheduler::start(Routine routine, std::uint64_t ownerId) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[index];
    s.handle = h;
    s.owner = ownerId;
    s.live = true;
    s.condition = nullptr;
    s.stopRequested = false;
    h.promise().scheduler = this;
    h.promise().slot = index;
    // Made before `resume`, which may release the slot and raise its generation, or grow `slots`
    // and leave `s` dangling.
    RoutineHandle handle{index, s.generation};
    resume(index);
    return handle;
}

void RoutineScheduler::resume(std::uint32_t index) {
    slots[index].resuming = true;
    Routine::Handle h = slots[index].handle;
    h.resume();
    // `slots` may have grown while the routine ran (it started others): index again.
    Slot& s = slots[index];
    s.resuming = false;
    // The final suspend keeps a finished frame alive, so it has to be destroyed here.
    if (h.done() || s.stopRequested) release(index);
}

// A routine can reach this while it runs, by stopping itself or its owner. Its frame must not be
// destroyed under it, so the request is noted and `resume` acts on it at the next suspension.
void RoutineScheduler::release(std::uint32_t index) {
    Slot& s = slots[index];
    if (!s.live) return;
    if (s.resuming) {
        s.stopRequested = true;
        return;
    }
    s.handle.destroy();
    s.handle = nullptr;
    s.live = false;
    s.condition = nullptr;
    s.stopRequested = false;
    ++s.generation;
    // Generation 0 means "no routine", so the counter skips it on wrapping.
    if (s.generation == 0) s.generation = 1;
    freeSlots.push_back(index);
}

void RoutineScheduler::suspendFor(Routine::Handle h, Seconds seconds) {
    Slot& s = slots[h.promise().slot];
    s.resumeAt = now + static_cast<double>(seconds);
    s.minTick = tick + 1;
    // Drops the condition of an earlier `waitUntil`; `resumeDue` would otherwise test that and
    // ignore the time.
    s.condition = nullptr;
}

void RoutineScheduler::suspendUntil(Routine::Handle h, std::function<bool()> condition) {
    Slot& s = slots[h.promise().slot];
    s.resumeAt = now;
    s.minTick = tick + 1;
    s.condition = std::move(condition);
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (!running(handle)) return;
    release(handle.slot);
}

void RoutineScheduler::stopOwner(std::uint64_t ownerId) {
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].live && slots[i].owner == ownerId) release(i);
}

// A routine with a pending stop no longer counts as running, though `count` includes it until its
// frame is gone.
bool RoutineScheduler::running(RoutineHandle handle) const {
    return handle && handle.slot < slots.size() && slots[handle.slot].live &&
           !slots[handle.slot].stopRequested && slots[handle.slot].generation == handle.generation;
}

std::size_t RoutineScheduler::count() const {
    std::size_t n = 0;
    for (const auto& s : slots) n += s.live ? 1 : 0;
    return n;
}

void RoutineScheduler::resumeDue(ClockTime now, std::uint64_t tick) {
    setClock(now, tick);
    // Half a microsecond of slack so that waits which add up to a whole number of ticks land on that tick.
    constexpr double slack = 5e-7;
    const std::size_t n = slots.size(); // routines started now wait for the next tick
    for (std::uint32_t i = 0; i < n; ++i) {
        Slot& s = slots[i];
        // `minTick` keeps even a zero wait from resuming in the tick that began it.
        if (!s.live || s.resuming || tick < s.minTick) continue;
        if (s.condition) {
            if (!s.condition()) continue;
        } else if (now + slack < s.resumeAt) {
            continue;
        }
        resume(i);
    }
}

void RoutineScheduler::clear() {
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].live) {
            slots[i].resuming = false;
            release(i);
        }
}

} // namespace md
