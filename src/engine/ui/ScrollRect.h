#pragma once
// A scroll view: dragging anywhere on it moves its content inside its viewport, on the axes
// enabled, and the content is kept covering the viewport (no overscroll, no inertia). Content
// smaller than the viewport sits at its top-left. An axis that does not scroll is left alone. Put a
// RectMask2D on the viewport object so the content is clipped to it, and a ContentSizeFitter plus a layout
// group on the content so it grows with its rows.

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class RectTransform;

class ScrollRect : public Cloneable<ScrollRect>, public IDragHandler {
public:
    const char* TypeName() const override { return "ScrollRect"; }

    RectTransform* content = nullptr;   ///< what moves; nullptr: nothing scrolls
    RectTransform* viewport = nullptr;  ///< the window onto it; nullptr: this object's RectTransform
    bool horizontal = false;
    bool vertical = true;

    /// 1 at the top of the content, 0 at the bottom (1 when the content fits).
    float verticalNormalizedPosition() const;
    /// Scrolls so that 1 shows the top and 0 the bottom (clamped to 0..1).
    void SetVerticalNormalizedPosition(float value);
    /// Moves the content back inside the allowed range now (also done every LateUpdate).
    void Clamp();

    void OnDrag(const PointerEventData& data) override;
    void Fields(FieldVisitor& v) override;

protected:
    void LateUpdate() override { Clamp(); }

private:
    const RectTransform* View() const;
    /// Moves the content by `screenDelta` reference units on the canvas.
    void MoveContent(glm::vec2 screenDelta);
};

}  // namespace engine::ui
