/*
 * Works out where a rect lies on the reference canvas from its anchors, pivot and ancestors. Place
 * does the work, recursing to the top of the chain and building downward; the rect it yields is
 * unscaled, while the mapping gathers the scales. LayoutRect uses the first and ScreenRect
 * combines both. Nothing is cached here, so each query walks the chain again and sees current
 * values.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

// Ancestors without a RectTransform are skipped, and Place does not apply their position or scale.
RectTransform* RectTransform::ParentRectTransform() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

void RectTransform::Place(Rect& rect, Mapping& mapping) const {
    const RectTransform* parent = ParentRectTransform();
    const Rect canvas = CanvasRect(engine().screen);
    Rect parentRect = canvas;
    if (parent) {
        // The parent goes first: its rect anchors this one, and its mapping is what the scale
        // below is composed onto.
        parent->Place(parentRect, mapping);
    } else if (gameObject()->GetComponent<Canvas>()) {
        // The canvas itself always covers the whole canvas, whatever its anchors say.
        rect = canvas;
        mapping = Mapping{};
        return;
    } else {
        mapping = Mapping{};
    }

    const glm::vec2 a0 = parentRect.min() + anchorMin * parentRect.size();
    const glm::vec2 a1 = parentRect.min() + anchorMax * parentRect.size();
    // Parent 200 wide from x = 0, anchors 0.25 and 0.75, sizeDelta 20: the span is 50 to 150 and
    // the size 120. With a centred pivot the rect runs from 40 to 160. A strongly negative
    // sizeDelta stops at zero size.
    const glm::vec2 size = glm::max((a1 - a0) + sizeDelta, glm::vec2(0.0f));
    const glm::vec2 local = glm::vec2(transform()->localPosition);
    const glm::vec2 pivotPoint = a0 + (a1 - a0) * pivot + anchoredPosition + local;
    rect = Rect{pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y};

    // Compose the scale about this rect's pivot point after the parent's mapping:
    // parent(p * s + P (1 - s)) = p * (s * ps) + (P (1 - s) * ps + po).
    const glm::vec2 s = glm::vec2(transform()->localScale);
    // The offset needs the parent's scale, so it is updated before the scale is.
    mapping.offset = pivotPoint * (1.0f - s) * mapping.scale + mapping.offset;
    mapping.scale = s * mapping.scale;
}

Rect RectTransform::LayoutRect() const {
    Rect rect;
    Mapping mapping;
    Place(rect, mapping);
    return rect;
}

Rect RectTransform::ScreenRect() const {
    Rect rect;
    Mapping mapping;
    Place(rect, mapping);
    // A negative scale swaps the corners; FromCorners puts them back in order.
    return Rect::FromCorners(mapping.Apply(rect.min()), mapping.Apply(rect.max()));
}

glm::vec2 RectTransform::ScreenScale() const {
    Rect rect;
    Mapping mapping;
    Place(rect, mapping);
    return glm::abs(mapping.scale);
}

glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRectTransform();
    return parent ? parent->Size() : CanvasRect(engine().screen).size();
}

// Solves Place's size formula for sizeDelta: with an anchor span of 100, a size of 120 stores 20.
// Anchors and position stay as they are, so the rect grows about its pivot.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    const glm::vec2 parentSize = ParentSize();
    const float span = (anchorMax[axis] - anchorMin[axis]) * parentSize[axis];
    sizeDelta[axis] = size - span;
}

}  // namespace engine::ui
