#pragma once
// The chainable settings of a tween, returned by the TweenManager's makers:
//
//   tweens.Move(t, {0, 5, 0}, 0.4f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([this] { Land(); });
//
// Settings take effect when the tween starts (after its delay), so set them in the same frame the tween
// is made. On a finished or killed tween every setter is a no-op.

#include <functional>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class TweenManager;

/// How a tween with several loops plays them.
enum class LoopType {
    Restart,  ///< every loop plays from the start value to the end value
    Yoyo      ///< loops alternate forward and backward
};

class TweenRef {
public:
    /// Refers to no tween; every setter is a no-op.
    TweenRef() = default;
    TweenRef(TweenManager* manager, TweenHandle handle) : manager_(manager), handle_(handle) {}

    /// The curve the tween follows (default: Ease::OutQuad).
    TweenRef& SetEase(Ease ease);
    /// Follows a designer curve instead of a named ease; the curve is copied.
    TweenRef& SetEase(const AnimationCurve& curve);
    /// Seconds before the tween starts (default 0); the start value is read once the delay is over.
    TweenRef& SetDelay(float seconds);
    /// true: counts unscaled (real) time, so it runs while the game is slowed or paused (default false).
    TweenRef& SetUpdate(bool realTime);
    /// How many times it plays (default 1; -1 forever; 0 counts as 1). Forever is refused inside a
    /// sequence, where it counts as 1.
    TweenRef& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    /// true: the end value is an offset from the start value (default false). A relative rotation turns
    /// by exactly that many degrees instead of the shorter way.
    TweenRef& SetRelative(bool relative = true);
    /// What Kill(target) matches (default: the Transform, or the target given to Float and Vector).
    TweenRef& SetTarget(const void* target);
    /// Runs once when the tween reaches its end (also when killed with complete = true).
    TweenRef& OnComplete(std::function<void()> callback);
    /// Runs after every change of value.
    TweenRef& OnUpdate(std::function<void()> callback);

    /// The handle to kill or query it by (none when the maker refused).
    TweenHandle handle() const { return handle_; }
    /// So that a ref can be passed wherever a handle is taken (Append, Kill, IsActive).
    operator TweenHandle() const { return handle_; }

private:
    TweenManager* manager_ = nullptr;
    TweenHandle handle_;
};

}  // namespace engine
