#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

const RectTransform* ScrollRect::View() const {
    return viewport ? viewport : gameObject()->GetComponent<RectTransform>();
}

void ScrollRect::MoveContent(glm::vec2 screenDelta) {
    if (!content) return;
    // anchoredPosition is in the parent's frame, which the parent's scale stretches on screen.
    const RectTransform* parent = content->ParentRectTransform();
    const glm::vec2 scale = parent ? parent->ScreenScale() : glm::vec2(1.0f);
    if (scale.x > 1e-6f) content->anchoredPosition.x += screenDelta.x / scale.x;
    if (scale.y > 1e-6f) content->anchoredPosition.y += screenDelta.y / scale.y;
}

void ScrollRect::Clamp() {
    const RectTransform* view = View();
    if (!content || !view) return;
    const Rect c = content->ScreenRect();
    const Rect v = view->ScreenRect();
    // Only the axes that scroll are kept in range; a fixed axis stays where the scene put it.
    glm::vec2 shift(0.0f);
    if (horizontal) {
        if (c.w <= v.w || c.x > v.x)
            shift.x = v.x - c.x;  // narrower than the view, or dragged past its left edge: flush left
        else if (c.x + c.w < v.x + v.w)
            shift.x = (v.x + v.w) - (c.x + c.w);
    }
    if (vertical) {
        if (c.h <= v.h || c.y + c.h < v.y + v.h)
            shift.y =
                (v.y + v.h) - (c.y + c.h);  // shorter than the view, or dragged below its top: flush top
        else if (c.y > v.y)
            shift.y = v.y - c.y;
    }
    if (shift != glm::vec2(0.0f)) MoveContent(shift);
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    MoveContent({horizontal ? data.delta.x : 0.0f, vertical ? data.delta.y : 0.0f});
    Clamp();
}

float ScrollRect::verticalNormalizedPosition() const {
    const RectTransform* view = View();
    if (!content || !view) return 1.0f;
    const Rect c = content->ScreenRect();
    const Rect v = view->ScreenRect();
    const float range = c.h - v.h;
    if (range <= 0.0f) return 1.0f;
    const float scrolled = (c.y + c.h) - (v.y + v.h);  // 0 at the top, range at the bottom
    return std::clamp(1.0f - scrolled / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    const RectTransform* view = View();
    if (!content || !view) return;
    const Rect c = content->ScreenRect();
    const Rect v = view->ScreenRect();
    const float range = std::max(0.0f, c.h - v.h);
    const float wantTop = (v.y + v.h) + (1.0f - std::clamp(value, 0.0f, 1.0f)) * range;
    MoveContent({0.0f, wantTop - (c.y + c.h)});
}

void ScrollRect::Fields(FieldVisitor& v) {
    v.Ref("content", content, RefShow::RemapOnly);
    v.Ref("viewport", viewport, RefShow::RemapOnly);
}

}  // namespace engine::ui
