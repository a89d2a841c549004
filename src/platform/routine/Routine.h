#pragma once
// Timed routines: C++20 coroutines that read like numbered steps with waits on game time.
//
//   Routine SomeController::endRoutine() {
//       co_await wait(0.5f);
//       panel->setActive(false);
//   }
//   startRoutine(endRoutine());
//
// A routine runs at once until its first wait. `wait(0)` resumes on the next tick; `wait(s)` on the first
// tick whose game time has reached the start time plus s. A routine belongs to the object whose behaviour
// started it and ends when that object is destroyed.
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Types.h"
#include "platform/routine/Coroutine.h"

namespace md {

class RoutineScheduler;

/// A coroutine handed to `Behaviour::startRoutine`; move-only, owns its frame until started.
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        Routine get_return_object() { return Routine{co::coroutine_handle<promise_type>::from_promise(*this)}; }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle = std::exchange(o.handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    /// Gives up ownership of the frame (the scheduler takes it).
    Handle release() { return std::exchange(handle, nullptr); }

private:
    void reset() {
        if (handle) handle.destroy();
        handle = nullptr;
    }
    Handle handle;
};

/// Generational handle of a started routine; a stale handle stops nothing.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0; ///< 0 = none
    explicit operator bool() const { return generation != 0; }
};

/// Awaitable pause in seconds of game time.
struct Wait {
    Seconds seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Awaitable that resumes on the first tick at which `condition` holds (checked once per tick).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline Wait wait(Seconds seconds) { return Wait{seconds}; }
inline WaitUntil waitUntil(std::function<bool()> condition) { return WaitUntil{std::move(condition)}; }

/// Runs the routines of one engine: resumes those whose wait is over, once per tick.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler() { clear(); }

    /// Starts `routine` for the object `ownerId`: runs it at once up to its first wait.
    RoutineHandle start(Routine routine, std::uint64_t ownerId);
    /// Ends a routine (its frame is destroyed at once unless it is running; then when it next suspends).
    void stop(RoutineHandle handle);
    /// Ends every routine of an object.
    void stopOwner(std::uint64_t ownerId);
    /// Resumes every routine whose wait ran out at game time `now` on tick `tick`.
    void resumeDue(ClockTime now, std::uint64_t tick);
    bool running(RoutineHandle handle) const;
    std::size_t count() const;
    void clear();

    // Used by the awaitables.
    void suspendFor(Routine::Handle h, Seconds seconds);
    void suspendUntil(Routine::Handle h, std::function<bool()> condition);

    /// Clock as the scheduler last saw it (set by the engine before updates run).
    void setClock(ClockTime now, std::uint64_t tick) {
        this->now = now;
        this->tick = tick;
    }

private:
    struct Slot {
        Routine::Handle handle;
        std::uint64_t owner = 0;
        double resumeAt = 0.0;
        std::uint64_t minTick = 0;
        std::function<bool()> condition;
        std::uint32_t generation = 1;
        bool live = false;
        bool resuming = false;
        bool stopRequested = false;
    };
    void resume(std::uint32_t slot);
    void release(std::uint32_t slot);

    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    ClockTime now = 0.0;
    std::uint64_t tick = 0;
};

} // namespace md
