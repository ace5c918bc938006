#pragma once
// An outline made of one or more contours of straight segments; curves are flattened as they are
// added. Fish bodies, fins, hulls and icons are built as paths and then filled or stroked by a
// Painter. Coordinates are picture pixels, y up.

#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace engine::render {

class Path {
public:
    struct Contour {
        std::vector<glm::vec2> points;
        bool closed = false;  ///< a fill always closes; a stroke joins the ends only when closed
    };

    /// Starts a new contour at `p`.
    Path& MoveTo(glm::vec2 p);
    /// A straight segment; without a MoveTo first it starts a contour at `p`.
    Path& LineTo(glm::vec2 p);
    /// Quadratic and cubic Bezier segments from the current point, flattened to about 1.5 px chords.
    Path& QuadTo(glm::vec2 control, glm::vec2 p);
    Path& CubicTo(glm::vec2 c1, glm::vec2 c2, glm::vec2 p);
    /// Closes the current contour (joins its last point to its first).
    Path& Close();

    /// Closed contours of common shapes. Radii are clamped to half the smaller side.
    Path& AddRect(glm::vec2 min, glm::vec2 size);
    Path& AddRoundedRect(glm::vec2 min, glm::vec2 size, float radius);
    Path& AddEllipse(glm::vec2 centre, glm::vec2 radii);
    Path& AddPolygon(std::span<const glm::vec2> points);

    /// Applies a 2D affine transform (column-major 3x3, homogeneous) to every point: lets one
    /// recipe draw mirrored, scaled or turned copies.
    Path& Transform(const glm::mat3& m);

    const std::vector<Contour>& contours() const { return contours_; }
    bool empty() const { return contours_.empty(); }
    /// The smallest box holding every point (min, max); (0,0),(0,0) when empty.
    void Bounds(glm::vec2& min, glm::vec2& max) const;

private:
    Contour& Current();
    std::vector<Contour> contours_;
};

}  // namespace engine::render
