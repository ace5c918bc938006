#pragma once
// Where a block sits in its box: text in its rect, children in a layout group, world text on its
// object's position.

#include <glm/glm.hpp>

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// The anchor as fractions of the box from its bottom-left: x 0 / 0.5 / 1, y 0 / 0.5 / 1.
inline glm::vec2 AnchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a);
    const int column = i % 3;
    const int row = i / 3;  // 0 upper, 1 middle, 2 lower
    return {0.5f * static_cast<float>(column), 1.0f - 0.5f * static_cast<float>(row)};
}

}  // namespace engine::ui
