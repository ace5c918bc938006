/*
 * Forwards each building call to the manager with the stored handle and returns itself for
 * chaining. Parts go to `AddPart`, `AddInterval` and `AddCallback`; timing settings go through a
 * temporary `TweenRef` on the same handle, since a sequence is itself a tween.
 */
#include "engine/tween/SequenceRef.h"

#include "engine/tween/TweenManager.h"

namespace engine {

SequenceRef& SequenceRef::Append(TweenHandle tween) {
    if (manager_) manager_->AddPart(handle_, tween, TweenManager::Placement::Append, 0.0f);
    return *this;
}

SequenceRef& SequenceRef::Join(TweenHandle tween) {
    if (manager_) manager_->AddPart(handle_, tween, TweenManager::Placement::Join, 0.0f);
    return *this;
}

SequenceRef& SequenceRef::Insert(float atTime, TweenHandle tween) {
    // Inserting a 1 s tween at 2 s into a 5 s sequence leaves the end at 5 s, but a following
    // `Join` starts at 2 s.
    if (manager_) manager_->AddPart(handle_, tween, TweenManager::Placement::Insert, atTime);
    return *this;
}

SequenceRef& SequenceRef::AppendInterval(float seconds) {
    // A `Join` after this starts together with the pause, not after it.
    if (manager_) manager_->AddInterval(handle_, seconds);
    return *this;
}

SequenceRef& SequenceRef::AppendCallback(std::function<void()> callback) {
    if (manager_) manager_->AddCallback(handle_, std::move(callback));
    return *this;
}

// The timing settings are the same as a single tween's.

SequenceRef& SequenceRef::SetDelay(float seconds) {
    TweenRef(manager_, handle_).SetDelay(seconds);
    return *this;
}

SequenceRef& SequenceRef::SetUpdate(bool realTime) {
    TweenRef(manager_, handle_).SetUpdate(realTime);
    return *this;
}

SequenceRef& SequenceRef::SetLoops(int loops, LoopType loopType) {
    TweenRef(manager_, handle_).SetLoops(loops, loopType);
    return *this;
}

SequenceRef& SequenceRef::SetTarget(const void* target) {
    TweenRef(manager_, handle_).SetTarget(target);
    return *this;
}

SequenceRef& SequenceRef::OnComplete(std::function<void()> callback) {
    TweenRef(manager_, handle_).OnComplete(std::move(callback));
    return *this;
}

}  // namespace engine
