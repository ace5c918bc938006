#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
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
    target->tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = IsInteractable();
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    if (!operation.empty() && !engine().operations.Call(operation))
        log().Warning("Button " + gameObject()->name + ": no operation named '" + operation +
                      "' is registered; register it in the scene builder");
    if (onClick) onClick();
}

void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

void Button::Fields(FieldVisitor& v) {
    v.Ref("targetGraphic", targetGraphic, RefShow::RemapOnly);
}

}  // namespace engine::ui
