#pragma once
// A scene builder that runs in slices: a coroutine that makes objects and ends a slice with
// `co_await engine::SceneBuild::Slice{}`, so the engine can make a large scene between frames
// without one long frame. `co_await engine::SceneBuild::Worker{}` marks the point from which the
// builder needs what the load's worker thread makes; the next slice runs only once it has.
//
//     engine::SceneBuild Build(engine::Scene& scene) {
//         MakeBackdrop(scene);
//         co_await engine::SceneBuild::Slice{};
//         co_await engine::SceneBuild::Worker{};
//         MakeFish(scene, *art);  // art drawn on the worker
//         co_return true;
//     }
//
// Rejected: a list of step functions, which would turn every local the builder passes from one
// part to the next into a member of a state struct; the coroutine frame keeps them as they are.

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

class SceneBuild {
public:
    struct promise_type {
        bool result = false;
        bool needsWorker = false;  ///< the next slice needs the worker's results
        SceneBuild get_return_object() {
            return SceneBuild(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(bool ok) { result = ok; }
        void unhandled_exception() { result = false; }
    };

    /// Ends the slice; the builder goes on in a later one.
    struct Slice {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    /// Ends the slice; the next one runs once the load's worker has finished.
    struct Worker {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
            h.promise().needsWorker = true;
        }
        void await_resume() const noexcept {}
    };

    SceneBuild() = default;
    explicit SceneBuild(std::coroutine_handle<promise_type> h) : handle_(h) {}
    SceneBuild(SceneBuild&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    SceneBuild& operator=(SceneBuild&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;
    ~SceneBuild() {
        if (handle_) handle_.destroy();
    }

    /// True once the builder has returned (an empty SceneBuild counts as done and failed).
    bool done() const { return !handle_ || handle_.done(); }
    /// What the builder returned: false for a failed build, or one that has not finished.
    bool result() const { return handle_ && handle_.done() && handle_.promise().result; }
    /// The next slice must wait for the worker.
    bool needsWorker() const { return handle_ && !handle_.done() && handle_.promise().needsWorker; }
    /// Runs one slice. Returns done().
    bool RunSlice() {
        if (done()) return true;
        handle_.promise().needsWorker = false;
        handle_.resume();
        return done();
    }
    /// Runs every remaining slice at once (the caller has the worker's results already).
    bool RunToEnd() {
        while (!RunSlice()) {
        }
        return result();
    }

private:
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
