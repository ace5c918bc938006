/*
 * Turns queued input into calls on the handler components of scene objects. Queueing only stores;
 * Deliver turns over the key lists and then replays the pointer events through Down, Move and Up.
 * Down does the hit test and records which objects own the press, the click and the drag; Move and
 * Up work from that record, and ClearPress wipes it. The recorded pointers are not owned, so
 * Forget has to be told before one of those objects is destroyed.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

template <class Handler>
bool HasHandler(const GameObject& obj) {
    // The handler interfaces do not derive from Component, so this is a cross-cast from the
    // component to another of its bases. A disabled handler does not count, and FindHandlerUp then
    // carries on to the parent.
    for (const auto& c : obj.components())
        if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
}

/// The first object from `from` up to the root with an enabled handler of this kind.
template <class Handler>
GameObject* FindHandlerUp(GameObject* from) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
        if (HasHandler<Handler>(*t->gameObject())) return t->gameObject();
    return nullptr;
}

/// Calls `fn` on every enabled handler of `obj`. Handlers may change the scene (open a panel,
/// deactivate this very object), so the list is read afresh at each step and checked again.
template <class Handler>
void Send(GameObject* obj, void (Handler::*fn)(const PointerEventData&), const PointerEventData& data) {
    // Callers pass null freely: nothing was hit, the press was handed to a drag, or a handler
    // ended the press through Forget.
    if (!obj) return;
    for (std::size_t i = 0; i < obj->components().size(); ++i) {
        Component* c = obj->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<Handler*>(c)) (h->*fn)(data);
    }
}

}  // namespace

EventSystem::EventSystem() {
    queue_.reserve(64);
    delivering_.reserve(64);
    pendingKeys_.reserve(16);
    frameKeys_.reserve(16);
    canvases_.reserve(16);
}

void EventSystem::QueuePointer(PointerAction action, glm::vec2 refPos) {
    queue_.push_back({action, refPos});
}

void EventSystem::QueueKey(Key key) {
    pendingKeys_.push_back(key);
}

// Looking a key up does not consume it, so repeated calls agree until the next Deliver.
bool EventSystem::KeyPressedThisFrame(Key key) const {
    return std::find(frameKeys_.begin(), frameKeys_.end(), key) != frameKeys_.end();
}

void EventSystem::Reset() {
    queue_.clear();
    pendingKeys_.clear();
    frameKeys_.clear();
    ClearPress();
}

// Only compares addresses. The null test matters because unused slots are null and would otherwise
// match.
void EventSystem::Forget(const GameObject* obj) {
    if (obj && (obj == pressObject_ || obj == clickObject_ || obj == dragObject_)) ClearPress();
}

// lastPosition_ can stay stale: it is read only while pressed_ is set, and Down sets both.
void EventSystem::ClearPress() {
    pressScene_ = nullptr;
    pressed_ = dragging_ = eligibleForClick_ = false;
    pressObject_ = clickObject_ = dragObject_ = nullptr;
    data_ = PointerEventData{};
}

void EventSystem::Deliver(Scene& scene) {
    // The swap makes the waiting keys current and the clear drops the previous frame's. A key
    // queued in frame 5 is reported in frame 6 and gone in frame 7, and both vectors keep their
    // storage.
    std::swap(frameKeys_, pendingKeys_);
    pendingKeys_.clear();
    DeliverPointers(scene);
}

void EventSystem::DeliverPointers(Scene& scene) {
    // A press that began in another scene points at objects that are gone.
    if (pressed_ && pressScene_ != &scene) ClearPress();
    // Handlers may queue more events; those wait for the next frame.
    std::swap(delivering_, queue_);
    queue_.clear();
    // QueuePointer appends to queue_, so a handler that queues events does not invalidate this
    // loop.
    for (const QueuedPointer& e : delivering_) {
        switch (e.action) {
            case PointerAction::Down:
                Down(scene, e.position);
                break;
            case PointerAction::Move:
                Move(e.position);
                break;
            case PointerAction::Up:
                Up(scene, e.position);
                break;
        }
    }
    delivering_.clear();
}

void EventSystem::Down(Scene& scene, glm::vec2 pos) {
    if (pressed_) Up(scene, lastPosition_);  // a second Down without an Up: finish the first press
    // Runs after the first press is finished, since its handlers may have changed what lies under
    // the point.
    GameObject* hit = RaycastTopmost(scene, pos);
    GameObject* downHandler = FindHandlerUp<IPointerDownHandler>(hit);
    clickObject_ = FindHandlerUp<IPointerClickHandler>(hit);
    dragObject_ = FindHandlerUp<IDragHandler>(hit);
    // With no down handler the click handler takes the press, so it still gets OnPointerUp
    // although no OnPointerDown was sent.
    pressObject_ = downHandler ? downHandler : clickObject_;
    pressScene_ = &scene;
    // Set even when nothing was hit; Move and Up then find null objects and send nothing.
    pressed_ = true;
    eligibleForClick_ = true;
    // When one object takes both the press and the drag, the first Move drags at once: no
    // threshold, no early OnPointerUp, and a click can still follow.
    dragging_ = dragObject_ && dragObject_ == pressObject_;
    lastPosition_ = pos;
    data_ = PointerEventData{pos, pos, glm::vec2(0.0f), pressObject_};
    Send<IPointerDownHandler>(downHandler, &IPointerDownHandler::OnPointerDown, data_);
}

void EventSystem::Move(glm::vec2 pos) {
    if (!pressed_) return;
    glm::vec2 delta = pos - lastPosition_;
    // Updated before the early returns, so the next delta is measured from this event even if no
    // drag is sent.
    lastPosition_ = pos;
    if (!dragObject_ || !dragObject_->activeInHierarchy()) return;
    if (!dragging_) {
        // Straight-line distance from the press point, not path length. Pressed at (100,100), a
        // move to (106,100) is 6 units and waits; a move on to (106,108) is 10 and starts the drag
        // with delta (6,8), so the first 6 units are not lost.
        if (glm::length(pos - data_.pressPosition) < kDragThreshold) return;
        dragging_ = true;
        delta = pos - data_.pressPosition;  // the drag starts where the finger went down
        if (pressObject_) {
            data_.position = pos;
            Send<IPointerUpHandler>(pressObject_, &IPointerUpHandler::OnPointerUp, data_);
        }
        // Up reads these two: the flag stops the click, and the null object stops a second
        // OnPointerUp.
        eligibleForClick_ = false;
        pressObject_ = nullptr;
        data_.pointerPress = nullptr;
    }
    data_.position = pos;
    data_.delta = delta;
    Send<IDragHandler>(dragObject_, &IDragHandler::OnDrag, data_);
}

void EventSystem::Up(Scene& scene, glm::vec2 pos) {
    if (!pressed_) return;
    data_.position = pos;
    data_.delta = pos - lastPosition_;
    GameObject* pressObject = pressObject_;
    GameObject* clickObject = clickObject_;
    const bool eligible = eligibleForClick_;
    // A copy, because ClearPress resets data_ and the handlers are given a reference.
    const PointerEventData data = data_;
    ClearPress();  // first, so a handler that presses again starts cleanly
    Send<IPointerUpHandler>(pressObject, &IPointerUpHandler::OnPointerUp, data);
    // The hit test runs after OnPointerUp and sees the scene as that handler left it, so a panel
    // it opened over the button prevents the click. Searching upward lets a release over a child
    // of the button count.
    if (eligible && clickObject &&
        FindHandlerUp<IPointerClickHandler>(RaycastTopmost(scene, pos)) == clickObject)
        Send<IPointerClickHandler>(clickObject, &IPointerClickHandler::OnPointerClick, data);
}

GameObject* EventSystem::RaycastTopmost(Scene& scene, glm::vec2 refPos) {
    Canvas::CollectRoots(scene, canvases_);
    GameObject* hit = nullptr;
    const Rect none{};
    // Each walk overwrites hit, so the canvas walked last wins; the list must run from bottom to
    // top.
    for (const Canvas* canvas : canvases_) RaycastWalk(*canvas->gameObject(), refPos, false, none, hit);
    return hit;
}

// Depth-first walk in drawing order, where a later match replaces an earlier one. The clip goes
// down by value of each level's own copy, so a mask affects its subtree but not its siblings.
void EventSystem::RaycastWalk(GameObject& obj, glm::vec2 p, bool clipped, const Rect& clip,
                              GameObject*& hit) const {
    if (!obj.activeInHierarchy()) return;
    if (const auto* group = obj.GetComponent<CanvasGroup>();
        group && group->enabled() && !group->blocksRaycasts)
        return;
    // An object without a RectTransform cannot be hit itself, but its children are still walked
    // with the inherited clip.
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    Rect innerClip = clip;
    bool innerClipped = clipped;
    if (rt) {
        if (const auto* mask = obj.GetComponent<RectMask2D>(); mask && mask->enabled()) {
            const Rect r = rt->ScreenRect();
            // Nested masks can only narrow the clip. The mask's own graphics are tested against
            // the result too.
            innerClip = clipped ? Rect::Intersect(clip, r) : r;
            innerClipped = true;
        }
        if (!innerClipped || innerClip.Contains(p))
            for (const auto& c : obj.components()) {
                const auto* g = dynamic_cast<const Graphic*>(c.get());
                if (g && g->raycastTarget && c->enabled() && rt->Contains(p)) {
                    // Later in the walk is drawn later, so it is on top.
                    hit = &obj;
                    break;
                }
            }
    }
    // Children come after the object's own graphics, so a child wins over its parent where they
    // overlap.
    for (const Transform* child : obj.transform()->children())
        RaycastWalk(*child->gameObject(), p, innerClipped, innerClip, hit);
}

void EventSystem::SetButtonClickListener(const void* owner, std::function<void()> listener) {
    clickListenerOwner_ = owner;
    clickListener_ = std::move(listener);
}

void EventSystem::ClearButtonClickListener(const void* owner) {
    if (owner != clickListenerOwner_) return;
    clickListenerOwner_ = nullptr;
    // Emptying the function also destroys what the listener captured, and ButtonClicked then has
    // nothing to call.
    clickListener_ = nullptr;
}

}  // namespace engine::ui
