/*
 * Records outlines as two parallel lists, verbs and their points, and measures the box they cover.
 * The segment calls append to both lists, and the shape helpers are built from those calls, so a
 * quadratic or an ellipse is stored as cubics. Each verb owns a fixed number of points (Move and
 * Line one, Cubic three, Close none), and Bounds relies on that to walk the points with a single
 * running index. hasCurrent_ ties the calls together: while it is false, the next segment has to
 * begin a new contour.
 */
#include "engine/render/Path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::render {

namespace {
// The control distance, as a share of the radius, of a cubic quarter circle whose midpoint lies on
// the circle: 4/3 (sqrt(2) - 1).
constexpr float kKappa = 0.5522847498f;

bool Finite(glm::vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void GrowBy(glm::vec2 p, glm::vec2& min, glm::vec2& max) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

/// The extremes of one coordinate of a cubic inside (0, 1): the roots of its derivative.
void CubicExtremes(float p0, float p1, float p2, float p3, float* t, int& count) {
    // Coefficients of the derivative divided by 3, a t^2 + b t + c, which has the same roots. For
    // 0, 1, 1, 0 they are a = 0, b = -2, c = 1, so the linear case below gives t = 0.5, where the
    // curve reaches 0.75 although its controls lie at 1.
    const float a = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
    const float b = 2.0f * (p0 - 2.0f * p1 + p2);
    const float c = p1 - p0;
    auto keep = [&](float r) {
        // The ends are excluded because Bounds adds them itself. Roots are appended at count, so a
        // second call for the other axis continues the same array.
        if (r > 0.0f && r < 1.0f) t[count++] = r;
    };
    if (std::fabs(a) < 1e-12f) {
        if (std::fabs(b) > 1e-12f) keep(-c / b);
        return;
    }
    // A negative discriminant means the coordinate has no turning point, so the curve's ends
    // already bound it.
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return;
    const float s = std::sqrt(disc);
    keep((-b + s) / (2.0f * a));
    keep((-b - s) / (2.0f * a));
}

glm::vec2 CubicAt(glm::vec2 p0, glm::vec2 c1, glm::vec2 c2, glm::vec2 p3, float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * p3;
}
}  // namespace

void Path::EnsureStarted(glm::vec2 p) {
    if (hasCurrent_) return;
    MoveTo(p);
}

Path& Path::MoveTo(glm::vec2 p) {
    // Overwriting the point instead of appending keeps verbs and points in step and leaves no
    // stray one-point contour behind.
    if (!verbs_.empty() && verbs_.back() == Verb::Move)
        points_.back() = p;  // two moves in a row: the later wins
    else {
        verbs_.push_back(Verb::Move);
        points_.push_back(p);
    }
    hasCurrent_ = true;
    return *this;
}

Path& Path::LineTo(glm::vec2 p) {
    if (!hasCurrent_) return MoveTo(p);
    verbs_.push_back(Verb::Line);
    points_.push_back(p);
    return *this;
}

Path& Path::QuadTo(glm::vec2 control, glm::vec2 p) {
    EnsureStarted(control);
    // EnsureStarted guarantees a point here. With p0 = 0, control = 3 and p = 6 on one axis, the
    // cubic's controls become 2 and 4.
    const glm::vec2 p0 = points_.back();
    // Degree elevation: the same curve as a cubic.
    return CubicTo(p0 + (2.0f / 3.0f) * (control - p0), p + (2.0f / 3.0f) * (control - p), p);
}

Path& Path::CubicTo(glm::vec2 c1, glm::vec2 c2, glm::vec2 p) {
    EnsureStarted(c1);
    verbs_.push_back(Verb::Cubic);
    points_.push_back(c1);
    points_.push_back(c2);
    points_.push_back(p);
    return *this;
}

Path& Path::Close() {
    if (hasCurrent_) {
        // The start point is not stored again. Clearing hasCurrent_ makes the next segment open a
        // contour of its own, and a second Close in a row adds nothing.
        verbs_.push_back(Verb::Close);
        hasCurrent_ = false;
    }
    return *this;
}

Path& Path::AddRect(glm::vec2 min, glm::vec2 size) {
    hasCurrent_ = false;
    MoveTo(min).LineTo({min.x + size.x, min.y}).LineTo(min + size).LineTo({min.x, min.y + size.y});
    return Close();
}

Path& Path::AddRoundedRect(glm::vec2 min, glm::vec2 size, float radius) {
    // A radius of 20 on a 30 by 10 rectangle becomes 5, so the short sides turn into half circles.
    const float r = std::clamp(radius, 0.0f, 0.5f * std::min(std::fabs(size.x), std::fabs(size.y)));
    if (!(r > 0.0f)) return AddRect(min, size);
    const glm::vec2 max = min + size;
    // Distance of a control point from the box's corner, not from the arc's end: for r = 10 it is
    // about 4.48.
    const float k = r * (1.0f - kKappa);
    hasCurrent_ = false;
    // Counter-clockwise from the bottom edge, as the rectangle runs.
    MoveTo({min.x + r, min.y}).LineTo({max.x - r, min.y});
    CubicTo({max.x - k, min.y}, {max.x, min.y + k}, {max.x, min.y + r}).LineTo({max.x, max.y - r});
    CubicTo({max.x, max.y - k}, {max.x - k, max.y}, {max.x - r, max.y}).LineTo({min.x + r, max.y});
    CubicTo({min.x + k, max.y}, {min.x, max.y - k}, {min.x, max.y - r}).LineTo({min.x, min.y + r});
    CubicTo({min.x, min.y + k}, {min.x + k, min.y}, {min.x + r, min.y});
    return Close();
}

Path& Path::AddEllipse(glm::vec2 centre, glm::vec2 radii) {
    const glm::vec2 k = radii * kKappa;
    const glm::vec2 c = centre;
    hasCurrent_ = false;
    MoveTo({c.x + radii.x, c.y});
    CubicTo({c.x + radii.x, c.y + k.y}, {c.x + k.x, c.y + radii.y}, {c.x, c.y + radii.y});
    CubicTo({c.x - k.x, c.y + radii.y}, {c.x - radii.x, c.y + k.y}, {c.x - radii.x, c.y});
    CubicTo({c.x - radii.x, c.y - k.y}, {c.x - k.x, c.y - radii.y}, {c.x, c.y - radii.y});
    CubicTo({c.x + k.x, c.y - radii.y}, {c.x + radii.x, c.y - k.y}, {c.x + radii.x, c.y});
    return Close();
}

Path& Path::AddPolygon(std::span<const glm::vec2> points) {
    if (points.empty()) return *this;
    hasCurrent_ = false;
    MoveTo(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) LineTo(points[i]);
    return Close();
}

Path& Path::Transform(const glm::mat3& m) {
    for (glm::vec2& p : points_) p = glm::vec2(m * glm::vec3(p, 1.0f));
    return *this;
}

void Path::Bounds(glm::vec2& min, glm::vec2& max) const {
    // Points that are not finite are left out, as the Painter leaves them out.
    min = glm::vec2(std::numeric_limits<float>::max());
    // Starting inside out lets the first finite point set both corners, and leaves min above max
    // when there was none.
    max = -min;
    std::size_t i = 0;
    glm::vec2 current{0.0f};
    bool started = false;
    for (const Verb v : verbs_) {
        switch (v) {
            case Verb::Move:
            case Verb::Line:
                if (Finite(points_[i])) {
                    current = points_[i];
                    started = true;
                    GrowBy(current, min, max);
                }
                ++i;
                break;
            case Verb::Cubic: {
                const glm::vec2 c1 = points_[i], c2 = points_[i + 1], end = points_[i + 2];
                i += 3;
                // The points are skipped before this test, so a rejected curve cannot shift the
                // index for later verbs. The current point stays at the last accepted one.
                if (!started || !Finite(c1) || !Finite(c2) || !Finite(end)) break;
                GrowBy(end, min, max);
                // Room for two roots on each of the two axes.
                float t[4];
                int count = 0;
                CubicExtremes(current.x, c1.x, c2.x, end.x, t, count);
                CubicExtremes(current.y, c1.y, c2.y, end.y, t, count);
                // A root found for one axis is evaluated on both; that cannot enlarge the box
                // wrongly, as the point lies on the curve.
                for (int k = 0; k < count; ++k) GrowBy(CubicAt(current, c1, c2, end, t[k]), min, max);
                current = end;
                break;
            }
            case Verb::Close:
                // Nothing to restore: a closing line stays between points already counted, and a
                // new contour brings its own Move.
                break;
        }
    }
    if (min.x > max.x) min = max = glm::vec2(0.0f);  // nothing finite
}

}  // namespace engine::render
