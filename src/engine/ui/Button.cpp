/*
 * Turns pointer events into a pressed state, a tint and a click. Down and up only change pressed_
 * and the tint, while a click tests IsInteractable again for itself before it runs anything. The
 * tint is also reapplied every LateUpdate, so a change of interactable or of a CanvasGroup shows
 * without a pointer event. CheckButtonBindings asks the same operations registry that a click
 * calls into.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine::ui {

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(*gameObject());
}

Image* Button::Target() const {
    return targetGraphic ? targetGraphic : gameObject()->GetComponent<Image>();
}

void Button::ApplyTint() {
    Image* target = Target();
    if (!target) return;
    // Disabled is tested first, so a button locked while held shows disabledColor even though
    // pressed_ is still true.
    target->tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEventData&) {
    // A press that begins on a locked button is not remembered, so unlocking it before the release
    // does not show pressedColor.
    pressed_ = IsInteractable();
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    // A failed call only logs: onClick and ButtonClicked still run after it.
    if (!operation.empty() && !engine().operations.Call(operation, argument))
        log().Warning("Button " + gameObject()->name + ": no operation named '" + operation +
                      "' is registered; register it in the scene builder");
    if (onClick) onClick();
    engine().events.ButtonClicked();
}

void Button::OnDisable() {
    // Without this reset, a button disabled while held could come back still showing pressedColor.
    pressed_ = false;
    ApplyTint();
}

void Button::Fields(FieldVisitor& v) {
    v.Ref("targetGraphic", targetGraphic, RefShow::RemapOnly);
}

int CheckButtonBindings(const Scene& scene) {
    const Operations& operations = scene.engine().operations;
    int unresolved = 0;
    for (const Component* c : scene.components()) {
        const auto* button = dynamic_cast<const Button*>(c);
        if (!button || button->operation.empty() || operations.Has(button->operation)) continue;
        ++unresolved;
        scene.engine().log.Error("Button " + button->gameObject()->name + " is bound to '" +
                                 button->operation +
                                 "', which no component registers; register it or leave the button unbound");
    }
    return unresolved;
}

}  // namespace engine::ui
