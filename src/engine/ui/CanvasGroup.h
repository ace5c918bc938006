#pragma once
// Fades and locks a whole UI subtree at once: its alpha multiplies every descendant's colour, and
// it can turn off buttons or pointer hits for everything under it (a splash overlay fading out).

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    const char* TypeName() const override { return "CanvasGroup"; }

    float alpha = 1.0f;          ///< 0..1, multiplies the alpha of everything under this object
    bool interactable = true;    ///< false: buttons under it do not click
    bool blocksRaycasts = true;  ///< false: nothing under it takes pointer hits (they pass through)

    /// Product of the alphas of the enabled groups on `obj` and its ancestors (1 with none).
    static float EffectiveAlpha(const GameObject& obj);
    /// False when an enabled group on `obj` or an ancestor is not interactable.
    static bool AllowsInteraction(const GameObject& obj);
};

}  // namespace engine::ui
