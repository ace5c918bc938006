#pragma once
// A pressable UI element. A click (pointer down and up on the same button) calls the scene-bound
// operation named `operation`, then `onClick`, then tells the EventSystem's click listener. While
// pressed its target image shows the pressed tint; while not interactable (itself or through a
// CanvasGroup) the disabled tint, and clicks are ignored.

#include <functional>
#include <optional>
#include <string>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Scene;
}

namespace engine::ui {

class Image;

class Button : public Cloneable<Button>,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    const char* TypeName() const override { return "Button"; }

    /// Scene-bound operation called on click through engine().operations (empty: none). A name
    /// that is not registered logs a warning; CheckButtonBindings finds such names when the scene
    /// is built, before any player taps one.
    std::string operation;
    /// The number the button passes to its operation (none: the operation's own default).
    std::optional<int> argument;
    std::function<void()> onClick;  ///< called on click after the operation
    bool interactable = true;
    /// The image that shows the state; nullptr: the Image on this object.
    Image* targetGraphic = nullptr;

    render::Color normalColor{1.0f};
    render::Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    render::Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// interactable and not locked by a CanvasGroup above.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

    void Fields(FieldVisitor& v) override;

protected:
    void LateUpdate() override { ApplyTint(); }
    void OnDisable() override;

private:
    Image* Target() const;
    void ApplyTint();

    bool pressed_ = false;
};

/// Checks every button of `scene`, active or not: each one bound to an operation that the scene's
/// engine does not register gets one error line naming the button and the operation. Returns the
/// number of such buttons (0: every binding resolves). Call it once the builder has registered
/// every operation; a button with an empty operation is unbound, not broken.
int CheckButtonBindings(const Scene& scene);

}  // namespace engine::ui
