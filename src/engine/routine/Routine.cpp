/*
 * Owns coroutine frames and passes control between nested routines. An awaited routine starts
 * inside its awaiter's suspension and hands control back at its end through the stored
 * continuation, unless it failed.
 */
#include "engine/routine/Routine.h"

#include <exception>
#include <string>

#include "engine/routine/RoutineFramePool.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // Self-move would destroy the frame and then keep its dead handle.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.Release();
    }
    return *this;
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    promise_type& sub = handle_.promise();
    const promise_type& outer = awaiting.promise();
    // A in slot 3 awaiting B, which awaits C, puts slot 3 in C too, so waits at any depth carry
    // the outermost slot.
    sub.scheduler = outer.scheduler;
    sub.slot = outer.slot;
    sub.continuation = awaiting;
    return handle_;  // run the sub-routine now, up to its first wait
}

void* Routine::promise_type::operator new(std::size_t size) {
    return RoutineFramePool::Allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    RoutineFramePool::Release(frame, size);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle finished) const noexcept {
    const promise_type& p = finished.promise();
    // The awaiting routine owns this frame (through the Routine it awaited) and destroys it once resumed.
    if (p.continuation && !p.failed) return p.continuation;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    failed = true;
    std::string what = "an unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        // Copied because the text can die with the exception as the handler ends.
        what = e.what();
    } catch (...) {
    }
    if (scheduler) scheduler->Fail(slot, what);
}

}  // namespace engine
