#pragma once
// Placement of a UI object on the 1080 x 1920 reference canvas, relative to its parent's rect
// (or the whole canvas when the parent has none). The hierarchy is the Transform's.
//
//   anchor box  = parent rect spans from anchorMin to anchorMax (0..1 of the parent)
//   size        = anchor box size + sizeDelta
//   pivot point = the point pivot (0..1) of the anchor box + anchoredPosition
//   rect        = placed so that its own pivot (0..1 of the rect) is on the pivot point
//
// The object's Transform localScale then scales the rect about its pivot, and a parent's scale
// scales its children with it, so a scale tween on a panel shows on everything in it. The
// Transform's localPosition x, y is added to anchoredPosition, so position tweens show too; keep it
// zero otherwise. Rotation is not part of the rect (hit tests stay axis-aligned); a rotated Image
// is drawn turned about its pivot.

#include <glm/glm.hpp>

#include "engine/core/Screen.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectTransform : public Cloneable<RectTransform> {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    /// The reference canvas at its base 9:16 shape.
    static constexpr Rect kCanvasRect{0.0f, 0.0f, kReferenceWidth, kReferenceHeight};
    /// The canvas of `screen`: what a root Canvas covers.
    static Rect CanvasRect(const Screen& screen) { return Rect{0.0f, 0.0f, screen.width, screen.height}; }

    const char* TypeName() const override { return "RectTransform"; }

    glm::vec2 anchorMin{0.5f};         ///< 0..1 of the parent rect
    glm::vec2 anchorMax{0.5f};         ///< 0..1 of the parent rect
    glm::vec2 pivot{0.5f};             ///< 0..1 of this rect
    glm::vec2 anchoredPosition{0.0f};  ///< reference units from the anchor reference point to the pivot
    glm::vec2 sizeDelta{100.0f};       ///< reference units added to the anchor box size

    /// The rect on the reference canvas (bottom-left origin, reference units) after the scale of
    /// this object and of its ancestors. Legal only on an object of a scene.
    Rect ScreenRect() const;
    /// True when `refPoint` (reference units) is inside ScreenRect (left/bottom edges inclusive).
    bool Contains(glm::vec2 refPoint) const { return ScreenRect().Contains(refPoint); }

    /// The rect before any scale, in the frame its parent lays children out in.
    Rect LayoutRect() const;
    /// Size of LayoutRect: what layout groups and text wrapping work with.
    glm::vec2 Size() const { return LayoutRect().size(); }
    /// Product of localScale x, y of this object and its ancestors up to the canvas.
    glm::vec2 ScreenScale() const;
    /// Size of the parent's LayoutRect (the whole canvas when there is no parent rect).
    glm::vec2 ParentSize() const;

    /// Sets sizeDelta so the rect is `size` wide (axis 0) or tall (axis 1) with the current
    /// anchors. Other axes are ignored.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// The nearest ancestor's RectTransform, or nullptr when this is the top of a UI tree.
    RectTransform* ParentRectTransform() const;

private:
    /// Maps a rect of this level's frame to the reference canvas: p * scale + offset.
    struct Mapping {
        glm::vec2 scale{1.0f};
        glm::vec2 offset{0.0f};
        glm::vec2 Apply(glm::vec2 p) const { return p * scale + offset; }
    };
    /// This object's LayoutRect and the mapping that includes its own scale.
    void Place(Rect& rect, Mapping& mapping) const;
};

}  // namespace engine::ui
