#pragma once
// Builds a sequence: a timeline of tweens, pauses and callbacks that plays as one tween.
//
//   tweens.Sequence().Append(tweens.Scale(t, {1.2f, 1.2f, 1}, 0.1f))
//                    .AppendInterval(0.5f)
//                    .AppendCallback([this] { ShowPrice(); })
//                    .Append(tweens.Scale(t, {1, 1, 1}, 0.1f));
//
// A tween added to a sequence is driven by it and no longer on its own: it must be new (not yet
// advanced) and set up before it is added, since its length places what follows. Build the whole
// sequence before the next advance; once it has started it refuses new parts (with a warning).
// Killing a sequence kills the tweens in it; they cannot be killed one by one.

#include <functional>

#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenRef.h"

namespace engine {

class TweenManager;

class SequenceRef {
public:
    /// Refers to no sequence; every call is a no-op.
    SequenceRef() = default;
    SequenceRef(TweenManager* manager, TweenHandle handle) : manager_(manager), handle_(handle) {}

    /// Adds `tween` at the current end of the sequence.
    SequenceRef& Append(TweenHandle tween);
    /// Adds `tween` at the start time of the part added last, so that they play together.
    SequenceRef& Join(TweenHandle tween);
    /// Adds a pause of `seconds` at the end.
    SequenceRef& AppendInterval(float seconds);
    /// Adds a callback at the current end; it runs when the sequence plays past that time going
    /// forward (not when a yoyo loop plays back, nor when the sequence is killed with complete = true).
    SequenceRef& AppendCallback(std::function<void()> callback);
    /// Adds `tween` at `atTime` seconds from the sequence's start (negative counts as 0).
    SequenceRef& Insert(float atTime, TweenHandle tween);

    /// Seconds before the sequence starts (default 0).
    SequenceRef& SetDelay(float seconds);
    /// true: counts unscaled (real) time (default false).
    SequenceRef& SetUpdate(bool realTime);
    /// How many times the whole timeline plays (default 1; -1 forever).
    SequenceRef& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    /// What Kill(target) matches (default: none).
    SequenceRef& SetTarget(const void* target);
    /// Runs once when the sequence reaches its end (also when killed with complete = true).
    SequenceRef& OnComplete(std::function<void()> callback);

    /// The handle to kill or query it by (none when the maker refused).
    TweenHandle handle() const { return handle_; }
    /// So that a ref can be passed wherever a handle is taken (Append, Kill, IsActive).
    operator TweenHandle() const { return handle_; }

private:
    TweenManager* manager_ = nullptr;
    TweenHandle handle_;
};

}  // namespace engine
