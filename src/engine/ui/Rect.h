#pragma once
// An axis-aligned rectangle on the reference canvas: x, y of the bottom-left corner, width and
// height, in reference units.

#include <algorithm>
#include <glm/glm.hpp>

namespace engine::ui {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + w, y + h}; }
    glm::vec2 size() const { return {w, h}; }
    glm::vec2 center() const { return {x + 0.5f * w, y + 0.5f * h}; }
    bool empty() const { return !(w > 0.0f && h > 0.0f); }

    /// Half-open: the left and bottom edges are inside, the right and top edges are not, so two
    /// rects that share an edge never both claim a point.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }

    /// The overlap of two rects (empty, with zero size, when they do not overlap).
    static Rect Intersect(const Rect& a, const Rect& b) {
        const float x0 = std::max(a.x, b.x);
        const float y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.w, b.x + b.w);
        const float y1 = std::min(a.y + a.h, b.y + b.h);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    /// A rect from two corners in any order.
    static Rect FromCorners(glm::vec2 a, glm::vec2 b) {
        const glm::vec2 lo = glm::min(a, b);
        const glm::vec2 hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui
