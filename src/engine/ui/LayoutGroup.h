#pragma once
// Layout groups arrange the active children of their object: in a row, in a column, or in a
// grid (GridLayoutGroup.h). Children are placed from the top-left of the group's rect inside its
// padding; when the children take less room than there is, childAlignment places the block.
// Arranging a child pins its anchors and pivot frame to the group's top-left and sets its size
// and anchoredPosition. Layout runs every LateUpdate and on SetLayout(); a ContentSizeFitter on
// the same object is applied first, so content grows with its children in the same pass.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

class RectTransform;

/// Space kept free inside a group's rect, in reference units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Sizes the group by its ContentSizeFitter (if any) and places the children now.
    void SetLayout();
    /// The size the children need, padding included, in reference units.
    virtual glm::vec2 PreferredSize() const = 0;

    /// The size a child takes in a layout: what its own fitted layout needs on the axes its
    /// ContentSizeFitter controls, its current size otherwise.
    static glm::vec2 LayoutSizeOf(const RectTransform& child);
    /// Pins `child` to the top-left of its parent's rect: `topLeft` is measured right and down
    /// from that corner, `size` is the rect size.
    static void PlaceChild(RectTransform& child, glm::vec2 topLeft, glm::vec2 size);

protected:
    void LateUpdate() override { SetLayout(); }
    /// Arranges `children` (active, with a RectTransform, in sibling order) inside `inner`, the
    /// group's size less the padding.
    virtual void Arrange(const std::vector<RectTransform*>& children, glm::vec2 inner) = 0;
    /// The active children with a RectTransform, in sibling order (into a reused scratch list).
    const std::vector<RectTransform*>& LayoutChildren() const;

private:
    mutable std::vector<RectTransform*> children_;
};

/// The shared part of the row and column groups.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;  ///< reference units between neighbours
    /// When set, the group sizes its children on that axis: on the cross axis to the full inner
    /// size, on the main axis to equal shares of it. When not, children keep their own size.
    bool childControlWidth = false;
    bool childControlHeight = false;

    glm::vec2 PreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void Arrange(const std::vector<RectTransform*>& children, glm::vec2 inner) override;

private:
    bool vertical_;
};

/// Children in a row, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    const char* TypeName() const override { return "HorizontalLayoutGroup"; }
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<HorizontalLayoutGroup>(*this);
    }
};

/// Children in a column, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    const char* TypeName() const override { return "VerticalLayoutGroup"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<VerticalLayoutGroup>(*this); }
};

}  // namespace engine::ui
