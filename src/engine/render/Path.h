#pragma once
// An outline made of one or more contours of straight segments and cubic Bezier curves. Fish
// bodies, fins, hulls and icons are built as paths and then filled or stroked by a Painter, which
// hands them to Cairo: curves stay curves until Cairo flattens them to the picture's resolution.
// Coordinates are picture pixels, y up.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace engine::render {

class Path {
public:
    enum class Verb : std::uint8_t {
        Move,   ///< one point: starts a contour
        Line,   ///< one point
        Cubic,  ///< three points: two controls and the end
        Close,  ///< no point: joins the contour's end to its start
    };

    /// Starts a new contour at `p`. Two moves in a row: the later wins.
    Path& MoveTo(glm::vec2 p);
    /// A straight segment; without a current point (at the start, or after Close) it starts a
    /// contour at `p`.
    Path& LineTo(glm::vec2 p);
    /// Quadratic and cubic Bezier segments from the current point; without one, the (first)
    /// control point starts the contour. A quadratic is kept as the equal cubic.
    Path& QuadTo(glm::vec2 control, glm::vec2 p);
    Path& CubicTo(glm::vec2 c1, glm::vec2 c2, glm::vec2 p);
    /// Closes the current contour (joins its last point to its first).
    Path& Close();

    /// Closed contours of common shapes. Radii are clamped to half the smaller side.
    Path& AddRect(glm::vec2 min, glm::vec2 size);
    Path& AddRoundedRect(glm::vec2 min, glm::vec2 size, float radius);
    /// Four cubic arcs (within 0.03 % of the radius of a true ellipse).
    Path& AddEllipse(glm::vec2 centre, glm::vec2 radii);
    Path& AddPolygon(std::span<const glm::vec2> points);

    /// Applies a 2D affine transform (column-major 3x3, homogeneous) to every point: lets one
    /// recipe draw mirrored, scaled or turned copies. Exact for curves too, since a Bezier curve's
    /// image is the curve of its transformed control points.
    Path& Transform(const glm::mat3& m);

    const std::vector<Verb>& verbs() const { return verbs_; }
    /// The verbs' points, in order (see Verb for how many each takes).
    const std::vector<glm::vec2>& points() const { return points_; }
    bool empty() const { return verbs_.empty(); }
    /// The smallest box holding the outline (min, max), curves by their true extremes rather than
    /// their control points; points that are not finite are left out. (0,0),(0,0) when nothing
    /// is left.
    void Bounds(glm::vec2& min, glm::vec2& max) const;

private:
    /// Starts a contour at `p` when there is no current point.
    void EnsureStarted(glm::vec2 p);

    std::vector<Verb> verbs_;
    std::vector<glm::vec2> points_;
    bool hasCurrent_ = false;  ///< false at the start and after Close
};

}  // namespace engine::render
