#include "engine/tween/TweenRef.h"

#include <algorithm>

#include "engine/tween/TweenManager.h"

namespace engine {

// Every setter edits the live tween behind the handle; a stale handle finds nothing and changes nothing.

TweenRef& TweenRef::SetEase(Ease ease) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) {
        n->ease = ease;
        n->useCurve = false;
    }
    return *this;
}

TweenRef& TweenRef::SetEase(const AnimationCurve& curve) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) {
        n->curve = curve;
        n->useCurve = true;
    }
    return *this;
}

TweenRef& TweenRef::SetDelay(float seconds) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr)
        n->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenRef& TweenRef::SetUpdate(bool realTime) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) n->realTime = realTime;
    return *this;
}

TweenRef& TweenRef::SetLoops(int loops, LoopType loopType) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) {
        n->loops = loops < 0 ? -1 : std::max(loops, 1);
        n->loopType = loopType;
    }
    return *this;
}

TweenRef& TweenRef::SetRelative(bool relative) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) n->relative = relative;
    return *this;
}

TweenRef& TweenRef::SetTarget(const void* target) {
    if (manager_ && manager_->Editable(handle_)) manager_->Retarget(handle_.slot(), target);
    return *this;
}

TweenRef& TweenRef::OnComplete(std::function<void()> callback) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) {
        n->onComplete = std::move(callback);
        n->hasComplete = static_cast<bool>(n->onComplete);
    }
    return *this;
}

TweenRef& TweenRef::OnUpdate(std::function<void()> callback) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) {
        n->onUpdate = std::move(callback);
        n->hasUpdate = static_cast<bool>(n->onUpdate);
    }
    return *this;
}

}  // namespace engine
