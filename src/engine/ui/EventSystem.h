#pragma once
// Routes pointer and key input to the UI. The app (mouse as a finger) or the scenario runner
// queues events at any time; the engine delivers them in frame step 3, in the order queued:
//
//   Down  hit-tests for the topmost raycast target under the point and sends OnPointerDown to the
//         first object going up from it that handles it; that object takes the press.
//   Move  while a press is held, sends OnDrag to the first drag handler going up from the object
//         first hit. When that is not the pressed object (a button inside a scroll view), the drag
//         begins only after kDragThreshold units of travel, and beginning it cancels the press:
//         the pressed object gets OnPointerUp and no click follows.
//   Up    sends OnPointerUp to the pressed object, and OnPointerClick when the pointer is released
//         over the same click handler it went down on.
//
// Topmost: canvases by sortingOrder (higher on top), then within a canvas later siblings and their
// children over earlier ones. Only objects active in the hierarchy count; a CanvasGroup with
// blocksRaycasts off lets hits through everything under it; a RectMask2D clips hits to its rect.
// Queues keep their storage: nothing allocates per frame once they have grown.

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/platform/Key.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Rect.h"

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Canvas;

class EventSystem {
public:
    static constexpr float kDragThreshold = 10.0f;  ///< reference units before a handed-over drag begins

    EventSystem();

    /// Queues a pointer event at `refPos` (reference units, bottom-left origin).
    void QueuePointer(PointerAction action, glm::vec2 refPos);
    /// Queues a key press; it is seen by KeyPressedThisFrame in the next frame.
    void QueueKey(Key key);
    /// True when the key was queued before this frame's delivery.
    bool KeyPressedThisFrame(Key key) const;

    /// Frame step 3: starts the new frame's key set, then delivers every queued pointer event.
    void Deliver(Scene& scene);
    /// Delivers the queued pointer events now, in order, leaving keys alone: lets a script's
    /// pointer commands act between frames, like its direct calls.
    void DeliverPointers(Scene& scene);
    /// Forgets the press and every queued event without sending anything (a scene switch).
    void Reset();

    /// The topmost raycast target under `refPos`, or nullptr.
    GameObject* RaycastTopmost(Scene& scene, glm::vec2 refPos);

    bool pointerHeld() const { return pressed_; }
    /// `obj` is about to be destroyed: a press that involves it ends, without an up or a click.
    void Forget(const GameObject* obj);
    /// The object that took the current press (nullptr when none).
    GameObject* pressedObject() const { return pressObject_; }

    /// One listener told of every click a Button takes, after the button's own operation has run
    /// (the game's one click sound, rather than a sound on each button). `owner` identifies who set
    /// it; a second call replaces the first. Kept across scene switches: the owner clears it.
    void SetButtonClickListener(const void* owner, std::function<void()> listener);
    /// Clears the listener when `owner` set it (a later owner's listener stays).
    void ClearButtonClickListener(const void* owner);
    /// Called by Button on each click it takes.
    void ButtonClicked() const {
        if (clickListener_) clickListener_();
    }

private:
    struct QueuedPointer {
        PointerAction action;
        glm::vec2 position;
    };

    void Down(Scene& scene, glm::vec2 pos);
    void Move(glm::vec2 pos);
    void Up(Scene& scene, glm::vec2 pos);
    void ClearPress();
    void RaycastWalk(GameObject& obj, glm::vec2 p, bool clipped, const Rect& clip, GameObject*& hit) const;

    std::vector<QueuedPointer> queue_;
    std::vector<QueuedPointer> delivering_;
    std::vector<Key> pendingKeys_;
    std::vector<Key> frameKeys_;
    std::vector<Canvas*> canvases_;

    const Scene* pressScene_ = nullptr;
    bool pressed_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    GameObject* pressObject_ = nullptr;  ///< took OnPointerDown (or the click handler when none did)
    GameObject* clickObject_ = nullptr;  ///< click handler above the object first hit
    GameObject* dragObject_ = nullptr;   ///< drag handler above the object first hit
    glm::vec2 lastPosition_{0.0f};
    PointerEventData data_;
    const void* clickListenerOwner_ = nullptr;
    std::function<void()> clickListener_;
};

}  // namespace engine::ui
