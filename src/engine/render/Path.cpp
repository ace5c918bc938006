#include "engine/render/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/ClampToInt.h"

namespace engine::render {

namespace {
constexpr float kChord = 1.5f;  // pixels per flattened chord: smooth at 1:1, cheap to fill
constexpr int kMaxCurveSegments = 128;

int SegmentsFor(float approxLength) {
    return ClampToInt(std::ceil(approxLength / kChord), 2, kMaxCurveSegments);
}
}  // namespace

Path::Contour& Path::Current() {
    if (contours_.empty() || contours_.back().closed) contours_.emplace_back();
    return contours_.back();
}

Path& Path::MoveTo(glm::vec2 p) {
    if (!contours_.empty() && !contours_.back().closed && contours_.back().points.size() == 1)
        contours_.back().points[0] = p;  // two moves in a row: the later wins
    else
        contours_.push_back(Contour{{p}, false});
    return *this;
}

Path& Path::LineTo(glm::vec2 p) {
    Current().points.push_back(p);
    return *this;
}

Path& Path::QuadTo(glm::vec2 control, glm::vec2 p) {
    Contour& c = Current();
    if (c.points.empty()) c.points.push_back(control);
    const glm::vec2 p0 = c.points.back();
    const int n = SegmentsFor(glm::length(control - p0) + glm::length(p - control));
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float u = 1.0f - t;
        c.points.push_back(u * u * p0 + 2.0f * u * t * control + t * t * p);
    }
    return *this;
}

Path& Path::CubicTo(glm::vec2 c1, glm::vec2 c2, glm::vec2 p) {
    Contour& c = Current();
    if (c.points.empty()) c.points.push_back(c1);
    const glm::vec2 p0 = c.points.back();
    const int n = SegmentsFor(glm::length(c1 - p0) + glm::length(c2 - c1) + glm::length(p - c2));
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float u = 1.0f - t;
        c.points.push_back(u * u * u * p0 + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * p);
    }
    return *this;
}

Path& Path::Close() {
    if (!contours_.empty()) contours_.back().closed = true;
    return *this;
}

Path& Path::AddRect(glm::vec2 min, glm::vec2 size) {
    contours_.push_back(Contour{{min, {min.x + size.x, min.y}, min + size, {min.x, min.y + size.y}}, true});
    return *this;
}

Path& Path::AddRoundedRect(glm::vec2 min, glm::vec2 size, float radius) {
    const float r = std::clamp(radius, 0.0f, 0.5f * std::min(std::fabs(size.x), std::fabs(size.y)));
    if (r <= 0.0f) return AddRect(min, size);
    Contour c;
    c.closed = true;
    const int perQuarter = std::max(2, SegmentsFor(r * std::numbers::pi_v<float> * 0.5f));
    const glm::vec2 centres[4] = {{min.x + size.x - r, min.y + r},
                                  {min.x + size.x - r, min.y + size.y - r},
                                  {min.x + r, min.y + size.y - r},
                                  {min.x + r, min.y + r}};
    const float starts[4] = {-0.5f, 0.0f, 0.5f, 1.0f};  // quarter turns, counter-clockwise from bottom-right
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i <= perQuarter; ++i) {
            const float a = (starts[q] + 0.5f * static_cast<float>(i) / static_cast<float>(perQuarter)) *
                            std::numbers::pi_v<float>;
            c.points.push_back(centres[q] + r * glm::vec2(std::cos(a), std::sin(a)));
        }
    contours_.push_back(std::move(c));
    return *this;
}

Path& Path::AddEllipse(glm::vec2 centre, glm::vec2 radii) {
    Contour c;
    c.closed = true;
    const float perimeter =
        2.0f * std::numbers::pi_v<float> * std::sqrt(0.5f * (radii.x * radii.x + radii.y * radii.y));
    const int n = ClampToInt(std::ceil(perimeter / kChord), 8, 4 * kMaxCurveSegments);
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        c.points.push_back(centre + radii * glm::vec2(std::cos(a), std::sin(a)));
    }
    contours_.push_back(std::move(c));
    return *this;
}

Path& Path::AddPolygon(std::span<const glm::vec2> points) {
    contours_.push_back(Contour{{points.begin(), points.end()}, true});
    return *this;
}

Path& Path::Transform(const glm::mat3& m) {
    for (Contour& c : contours_)
        for (glm::vec2& p : c.points) p = glm::vec2(m * glm::vec3(p, 1.0f));
    return *this;
}

void Path::Bounds(glm::vec2& min, glm::vec2& max) const {
    bool any = false;
    min = max = glm::vec2(0.0f);
    for (const Contour& c : contours_)
        for (const glm::vec2& p : c.points) {
            if (!any) {
                min = max = p;
                any = true;
            }
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
}

}  // namespace engine::render
