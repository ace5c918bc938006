/*
 * Copies the preferred size of the object's LayoutGroup onto its RectTransform, one axis at a
 * time.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ContentSizeFitter::SetLayout() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    const auto* group = gameObject()->GetComponent<LayoutGroup>();
    if (!rt || !group || !group->enabled()) return;
    // Read once before either axis is resized, so setting the width cannot change the height
    // applied after it.
    const glm::vec2 preferred = group->PreferredSize();
    if (horizontalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(0, preferred.x);
    if (verticalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(1, preferred.y);
}

}  // namespace engine::ui
