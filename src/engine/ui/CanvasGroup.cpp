/*
 * Walks from an object up through its parents, combining the enabled CanvasGroups met on the way.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine::ui {

float CanvasGroup::EffectiveAlpha(const GameObject& obj) {
    float a = 1.0f;
    // Each alpha is clamped before it is multiplied, so a group at 2 cannot undo a parent's 0.5:
    // the product stays 0.5.
    for (const Transform* t = obj.transform(); t; t = t->parent())
        if (const auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled())
            a *= std::clamp(g->alpha, 0.0f, 1.0f);
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& obj) {
    for (const Transform* t = obj.transform(); t; t = t->parent())
        if (const auto* g = t->gameObject()->GetComponent<CanvasGroup>();
            g && g->enabled() && !g->interactable)
            return false;
    return true;
}

}  // namespace engine::ui
