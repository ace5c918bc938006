/*
 * Writes chained settings into a tween's slot in the manager, split between the hot line that a
 * frame reads and the node that holds the callbacks, curve and ids. Each setter looks the node up
 * through Editable first and returns *this whether or not it found one, so a chain carries on. A
 * default-made ref has no manager, hence the null test before each lookup.
 */
#include "engine/tween/TweenRef.h"

#include <algorithm>
#include <cstdint>

#include "engine/tween/TweenManager.h"

namespace engine {

// Every setter edits the live tween behind the handle; a stale handle finds nothing and changes nothing.

TweenRef& TweenRef::SetEase(Ease ease) {
    if (manager_ && manager_->Editable(handle_)) {
        auto& h = manager_->HotAt(handle_.slot());
        h.ease = static_cast<std::uint8_t>(ease);
        // Drops a curve set earlier, so the last SetEase of a chain decides what the tween
        // follows.
        h.useCurve = false;
    }
    return *this;
}

TweenRef& TweenRef::SetEase(const AnimationCurve& curve) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) {
        n->curve = curve;
        manager_->HotAt(handle_.slot()).useCurve = true;
    }
    return *this;
}

TweenRef& TweenRef::SetDelay(float seconds) {
    // The comparison is false for negative and NaN seconds, so both store a delay of 0.
    if (manager_ && manager_->Editable(handle_))
        manager_->HotAt(handle_.slot()).delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenRef& TweenRef::SetUpdate(bool realTime) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) {
        auto& h = manager_->HotAt(handle_.slot());
        h.realTime = realTime;
        // The origin must switch with the flag, as the two clocks read differently. Both were
        // recorded at the making, so time already passed still counts.
        h.created = realTime ? n->createdReal : n->createdScaled;
    }
    return *this;
}

TweenRef& TweenRef::SetLoops(int loops, LoopType loopType) {
    if (manager_ && manager_->Editable(handle_)) {
        auto& h = manager_->HotAt(handle_.slot());
        // Any negative count becomes the one marker for forever: -5 gives -1, 0 gives 1, 3 stays
        // 3.
        h.loops = loops < 0 ? -1 : std::max(loops, 1);
        h.yoyo = loopType == LoopType::Yoyo;
    }
    return *this;
}

TweenRef& TweenRef::SetRelative(bool relative) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) n->relative = relative;
    return *this;
}

TweenRef& TweenRef::SetTarget(const void* target) {
    // Retarget also moves the slot between buckets; writing the field alone would leave
    // Kill(target) looking in the wrong one.
    if (manager_ && manager_->Editable(handle_)) manager_->Retarget(handle_.slot(), target);
    return *this;
}

TweenRef& TweenRef::OnComplete(std::function<void()> callback) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) {
        n->onComplete = std::move(callback);
        // The flag mirrors whether a callback is held, so a frame can tell from the hot line
        // alone; an empty function clears it.
        manager_->HotAt(handle_.slot()).hasComplete = static_cast<bool>(n->onComplete);
    }
    return *this;
}

TweenRef& TweenRef::OnUpdate(std::function<void()> callback) {
    if (auto* n = manager_ ? manager_->Editable(handle_) : nullptr) {
        n->onUpdate = std::move(callback);
        manager_->HotAt(handle_.slot()).hasUpdate = static_cast<bool>(n->onUpdate);
    }
    return *this;
}

}  // namespace engine
