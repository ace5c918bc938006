/*
 * Measures and places children in a grid of equal cells. PreferredSize and Arrange both take their
 * columns from ColumnCount and derive the rows the same way, so the measured size and the placed
 * cells agree when the width is the same. The children's own sizes play no part.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ClampToInt.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

int GridLayoutGroup::ColumnCount(int count, float innerWidth) const {
    // Keeps the division below, and those by the column count in the callers, away from zero.
    const int fixed = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return fixed;
        case Constraint::FixedRowCount:
            // Seven children in 3 rows give 6 / 3 + 1 = 3 columns.
            return count > 0 ? (count - 1) / fixed + 1 : 1;  // a ceiling that cannot overflow
        case Constraint::Flexible:
            break;
    }
    const float step = cellSize.x + spacing.x;
    // Written as a negation so that NaN also lands here; all children then share one row.
    if (!(step > 0.0f)) return std::max(1, count);
    // n columns have only n - 1 gaps, so one spacing is added to the width: 320 wide with cells of
    // 100 and spacing 10 gives 330 / 110 = 3.
    const float fit = std::floor((innerWidth + spacing.x) / step);
    return render::ClampToInt(fit, 1, std::max(1, count));
}

glm::vec2 GridLayoutGroup::PreferredSize() const {
    const int count = static_cast<int>(LayoutChildren().size());
    const glm::vec2 pad(padding.left + padding.right, padding.top + padding.bottom);
    const RectTransform* self = gameObject()->GetComponent<RectTransform>();
    const float currentWidth = self ? self->Size().x : 0.0f;
    if (count == 0) return {constraint == Constraint::Flexible ? currentWidth : pad.x, pad.y};
    const int columns = ColumnCount(count, currentWidth - pad.x);
    const int rows = (count - 1) / columns + 1;
    const float width =
        constraint == Constraint::Flexible
            ? currentWidth  // a flexible grid fills whatever width it is given
            : pad.x + static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x;
    return {width, pad.y + static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
}

void GridLayoutGroup::Arrange(const std::vector<RectTransform*>& children, glm::vec2 inner) {
    if (children.empty()) return;
    const int count = static_cast<int>(children.size());
    const int columns = ColumnCount(count, inner.x);
    const int rows = (count - 1) / columns + 1;
    // Aligns by the columns in use: two children in a five-column grid are centred as a block two
    // cells wide.
    const int usedColumns = std::min(columns, count);
    const glm::vec2 block{
        static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x,
        static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
    const glm::vec2 fraction = AnchorFraction(childAlignment);
    // A block larger than the room gets no alignment shift and starts at the padding corner.
    const glm::vec2 start =
        glm::max(inner - block, glm::vec2(0.0f)) * glm::vec2(fraction.x, 1.0f - fraction.y) +
        glm::vec2(padding.left, padding.top);
    for (int i = 0; i < count; ++i) {
        // With 3 columns, child 5 goes to column 2, row 1, counting from zero.
        const glm::vec2 cell{static_cast<float>(i % columns), static_cast<float>(i / columns)};
        PlaceChild(*children[static_cast<std::size_t>(i)], start + cell * (cellSize + spacing), cellSize);
    }
}

}  // namespace engine::ui
