#pragma once
// Children in a grid of equal cells, filled left to right, then top to bottom.

#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    const char* TypeName() const override { return "GridLayoutGroup"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<GridLayoutGroup>(*this); }

    glm::vec2 cellSize{100.0f};  ///< reference units; every child is set to this size
    glm::vec2 spacing{0.0f};     ///< reference units between columns (x) and rows (y)
    /// Flexible: as many columns as fit the width. Fixed: constraintCount columns or rows.
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  ///< at least 1 is used

    /// Columns for `count` children in a group `innerWidth` wide (at least 1).
    int ColumnCount(int count, float innerWidth) const;
    glm::vec2 PreferredSize() const override;

protected:
    void Arrange(const std::vector<RectTransform*>& children, glm::vec2 inner) override;
};

}  // namespace engine::ui
