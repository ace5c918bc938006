/*
 * Stretches the object's RectTransform over its parent, less the top and bottom insets, which
 * become anchor fractions.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void SafeArea::Apply() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const Screen& s = engine().screen;
    // At least 1, so the divisions below never divide by zero.
    const float h = std::max(s.height, 1.0f);
    // Together the insets never take more than half the canvas.
    const float bottom = std::clamp(s.safeBottom, 0.0f, 0.25f * h);
    const float top = std::clamp(s.safeTop, 0.0f, 0.25f * h);
    rt->anchorMin = {0.0f, bottom / h};
    // With h 1920 and a top inset of 96, the top anchor is 0.95.
    rt->anchorMax = {1.0f, 1.0f - top / h};
    rt->sizeDelta = {0.0f, 0.0f};
    rt->anchoredPosition = {0.0f, 0.0f};
}

}  // namespace engine::ui
