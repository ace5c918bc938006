#pragma once
// Timed routines as C++20 coroutines: steps on the main thread with waits between them.
//
//   engine::Routine GameManager::TargetEffect() {
//       log().Info("start");
//       co_await engine::WaitRealSeconds{1.5f};
//       ...
//   }
//   handle = StartRoutine(TargetEffect());   // runs at once up to its first wait
//
// A routine belongs to the component that started it and is stopped with it when the component's
// object is deactivated. Handles are generation-checked: stopping a finished routine is a no-op.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

class Component;
class RoutineScheduler;

/// Wait this many seconds of scaled time (slowed by the time scale).
struct WaitSeconds {
    float seconds;
};
/// Wait this many seconds of unscaled (real) time.
struct WaitRealSeconds {
    float seconds;
};
/// Resume after the next frame's Update.
struct WaitFrame {};
/// Resume on the first frame (after Update) on which `done()` is true; checked once per frame.
struct WaitUntil {
    std::function<bool()> done;
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
    bool valid() const { return generation_ != 0; }
    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }
    bool operator==(const RoutineHandle&) const = default;

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  ///< 0 = no routine
};

/// The coroutine type. Made by calling a coroutine function; does nothing until started.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;
    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // co_await of another Routine runs it to completion as a sub-step.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(std::coroutine_handle<> awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_{};
};

}  // namespace engine

