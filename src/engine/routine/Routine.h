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
//
// Only the waits below and other Routines can be awaited inside a routine: anything else would
// suspend the coroutine where the scheduler cannot see it, so it does not compile.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

/// Wait this many seconds of scaled time (slowed by the time scale). 0 or less waits until the next
/// resume pass (after this frame's Update, or the next frame's when already resuming).
struct WaitSeconds {
    float seconds;
};
/// Wait this many seconds of unscaled (real) time; keeps pace whatever the time scale.
struct WaitRealSeconds {
    float seconds;
};
/// Resume after the next frame's Update.
struct WaitFrame {};
/// Resume on the first frame (after Update) on which `done()` is true; checked once per frame, first
/// in the next resume pass. An empty std::function or null function pointer counts as true.
///
///   co_await engine::WaitUntil{[this] { return ready; }};        // captures only refs/pointers: fine inline
///   const engine::WaitUntil answered{[reply] { return reply->done; }};
///   co_await answered;                                           // owns a shared_ptr: name it first
///
/// GCC 12 duplicates a lambda temporary that sits in a suspending co_await and destroys both copies,
/// which frees what it captured by value while the test still uses it. Awaiting a temporary WaitUntil
/// whose test owns anything is therefore refused at compile time; a named one is always safe.
template <class Test = std::function<bool()>>
struct WaitUntil {
    explicit WaitUntil(Test test) : done(std::move(test)) {}
    Test done;
};

/// Names one started routine: a slot and the generation it had. Default-made: no routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
    /// True when this handle was returned by a Start (the routine may since have finished).
    bool valid() const { return generation_ != 0; }
    /// The scheduler slot; meaningful only together with the generation.
    std::uint32_t slot() const { return slot_; }
    /// The slot's generation when the routine started; a later routine in the slot has another.
    std::uint32_t generation() const { return generation_; }
    bool operator==(const RoutineHandle&) const = default;

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  ///< 0 = no routine
};

namespace detail {

enum class WaitKind : std::uint8_t { None, Scaled, Real, Frame, Until };

/// Calls a WaitUntil test without knowing its type (no std::function, so nothing is allocated).
using TestCall = bool (*)(const void* test);
template <class Test>
bool CallTest(const void* test) {
    const Test& t = *static_cast<const Test*>(test);
    if constexpr (std::is_constructible_v<bool, const Test&>) {
        if (!static_cast<bool>(t)) return true;
    }
    return static_cast<bool>(t());
}

/// What `co_await WaitSeconds{...}` and its siblings turn into: hands the wait to the scheduler.
struct WaitAwaiter {
    RoutineScheduler* scheduler;
    std::uint32_t slot;
    WaitKind kind;
    float seconds;
    const void* test;  ///< WaitUntil's test; lives in the awaiting frame for the whole wait
    TestCall call;

    /// A routine that is not run by a scheduler (never started) has nobody to resume it: it runs through.
    bool await_ready() const noexcept { return scheduler == nullptr; }
    /// Inline in RoutineScheduler.h, so that every wait is one call into the scheduler.
    inline void await_suspend(std::coroutine_handle<> awaiting) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace detail

/// The coroutine type. Made by calling a coroutine function; does nothing until started with
/// RoutineScheduler::Start (or Component::StartRoutine), or awaited inside another routine.
/// Dropping a Routine that was never started destroys its frame without running it.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;
    /// An empty routine: starting or awaiting it does nothing.
    Routine() = default;
    /// Takes ownership of a coroutine frame (made by promise_type; not for game code).
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the frame (the scheduler takes it over). The Routine is empty afterwards.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // co_await of another Routine runs it to completion as a sub-step of the awaiting routine; its waits
    // are the outer routine's waits, and stopping the outer destroys it too. An empty or finished
    // Routine is skipped.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_{};
};

struct Routine::promise_type {
    RoutineScheduler* scheduler = nullptr;  ///< set when started or awaited; null while unstarted
    std::uint32_t slot = 0;                 ///< the scheduler slot of the outermost routine
    std::coroutine_handle<> continuation;   ///< the routine awaiting this one; null for the outermost
    bool failed = false;                    ///< an exception escaped the body

    // Frames come from size-class free lists so that starting a routine in steady state does not
    // reach the system allocator (see RoutineFramePool).
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        /// Hands control back to the awaiting routine; an outermost or failed routine stops here and
        /// the scheduler destroys it.
        std::coroutine_handle<> await_suspend(Handle finished) const noexcept;
        void await_resume() const noexcept {}
    };

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    /// Logs the exception through the engine's log and ends the whole routine (outer ones included).
    void unhandled_exception() noexcept;

    detail::WaitAwaiter await_transform(const WaitSeconds& w) const noexcept {
        return {scheduler, slot, detail::WaitKind::Scaled, w.seconds, nullptr, nullptr};
    }
    detail::WaitAwaiter await_transform(const WaitRealSeconds& w) const noexcept {
        return {scheduler, slot, detail::WaitKind::Real, w.seconds, nullptr, nullptr};
    }
    detail::WaitAwaiter await_transform(const WaitFrame&) const noexcept {
        return {scheduler, slot, detail::WaitKind::Frame, 0.0f, nullptr, nullptr};
    }
    template <class Test>
    detail::WaitAwaiter await_transform(const WaitUntil<Test>& w) const noexcept {
        return {scheduler, slot, detail::WaitKind::Until, 0.0f, &w.done, &detail::CallTest<Test>};
    }
    template <class Test>
    detail::WaitAwaiter await_transform(WaitUntil<Test>&& w) const noexcept {
        static_assert(
            std::is_trivially_destructible_v<Test>,
            "this WaitUntil's test owns something (a captured shared_ptr, string, std::function...): "
            "name it first, `const engine::WaitUntil ready{...}; co_await ready;` (see WaitUntil)");
        return await_transform(static_cast<const WaitUntil<Test>&>(w));
    }
    // Wrapped rather than returned as Routine&: some compilers copy an awaiter returned by reference.
    struct SubAwaiter {
        Routine& sub;
        bool await_ready() const noexcept { return sub.await_ready(); }
        std::coroutine_handle<> await_suspend(Handle awaiting) const noexcept {
            return sub.await_suspend(awaiting);
        }
        void await_resume() const noexcept {}
    };
    SubAwaiter await_transform(Routine& sub) const noexcept { return {sub}; }
    SubAwaiter await_transform(Routine&& sub) const noexcept { return {sub}; }
};

}  // namespace engine

// WaitAwaiter::await_suspend is defined with the scheduler it calls.
#include "engine/routine/RoutineScheduler.h"
