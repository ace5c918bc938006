#pragma once
// The sign that a scroll view holds more than it shows: one object per side (an arrow, a fade),
// each shown while the content runs past the viewport on that side, so a player sees that the row
// scrolls and which way. Put it on the scroll view's object; it reads the ScrollRect there.

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class ScrollRect;

class ScrollHint : public Cloneable<ScrollHint> {
public:
    const char* TypeName() const override { return "ScrollHint"; }

    ScrollRect* scroll = nullptr;  ///< the scroll view read; nullptr: nothing is shown
    GameObject* before = nullptr;  ///< shown while content is hidden left (or above)
    GameObject* after = nullptr;   ///< shown while content is hidden right (or below)
    float slackUnits = 2.0f;       ///< reference units of overrun that count as none (rounding)

    void Fields(FieldVisitor& v) override;

protected:
    /// After the ScrollRect's own LateUpdate has clamped the content (it is made first).
    void LateUpdate() override;
};

}  // namespace engine::ui
