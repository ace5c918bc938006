#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ClampToInt.h"

namespace engine::render {

namespace {
// Sub-scanlines per pixel row: horizontal coverage is exact, vertical coverage comes in steps of
// 1/8, which is finer than the eye sees on near-horizontal edges at phone density.
constexpr int kSubScanlines = 8;

float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}
}  // namespace

std::uint32_t Painter::BlendOver(std::uint32_t dst, const Color& src) {
    const float sa = std::clamp(src.a, 0.0f, 1.0f);
    if (sa <= 0.0f) return dst;
    if (sa >= 1.0f) return PackRGBA(src);
    const Color d = UnpackRGBA(dst);
    const float outA = sa + d.a * (1.0f - sa);
    const glm::vec3 rgb = (glm::vec3(src) * sa + glm::vec3(d) * d.a * (1.0f - sa)) / outA;
    return PackRGBA(Color(rgb, outA));
}

void Painter::Clear(const Color& color) {
    std::fill(target_.mutablePixels().begin(), target_.mutablePixels().end(), PackRGBA(color));
    target_.MarkChanged();
}

bool Painter::BeginCoverage(glm::vec2 min, glm::vec2 max) {
    const int x0 = ClampToInt(std::floor(min.x), 0, target_.width());
    const int y0 = ClampToInt(std::floor(min.y), 0, target_.height());
    const int x1 = ClampToInt(std::ceil(max.x), 0, target_.width());
    const int y1 = ClampToInt(std::ceil(max.y), 0, target_.height());
    if (x0 >= x1 || y0 >= y1) return false;
    boxX_ = x0;
    boxY_ = y0;
    boxW_ = x1 - x0;
    boxH_ = y1 - y0;
    coverage_.assign(static_cast<std::size_t>(boxW_) * static_cast<std::size_t>(boxH_), 0.0f);
    return true;
}

void Painter::AddSpan(float* row, float xa, float xb, float weight) const {
    const float left = static_cast<float>(boxX_);
    const float right = static_cast<float>(boxX_ + boxW_);
    xa = std::max(xa, left);
    xb = std::min(xb, right);
    if (xb <= xa) return;
    const int ia = static_cast<int>(std::floor(xa));
    const int ib = static_cast<int>(std::floor(xb));
    if (ia == ib) {
        row[ia - boxX_] += (xb - xa) * weight;
        return;
    }
    row[ia - boxX_] += (static_cast<float>(ia + 1) - xa) * weight;
    for (int i = ia + 1; i < ib; ++i) row[i - boxX_] += weight;
    if (ib < boxX_ + boxW_) row[ib - boxX_] += (xb - static_cast<float>(ib)) * weight;
}

void Painter::Composite(const Paint& paint) {
    auto pixels = target_.mutablePixels();
    for (int j = 0; j < boxH_; ++j)
        for (int i = 0; i < boxW_; ++i) {
            const float c = std::min(coverage_[static_cast<std::size_t>(j) * static_cast<std::size_t>(boxW_) +
                                               static_cast<std::size_t>(i)],
                                     1.0f);
            if (c <= 1.0f / 512.0f) continue;
            const int x = boxX_ + i;
            const int y = boxY_ + j;
            Color col = paint.At({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            col.a *= c;
            std::uint32_t& px = pixels[target_.IndexOf(x, y)];
            px = BlendOver(px, col);
        }
    target_.MarkChanged();
}

void Painter::Fill(const Path& path, const Paint& paint) {
    edges_.clear();
    for (const Path::Contour& contour : path.contours()) {
        const std::size_t n = contour.points.size();
        if (n < 3) continue;
        for (std::size_t i = 0; i < n; ++i) {
            glm::vec2 a = contour.points[i];
            glm::vec2 b = contour.points[(i + 1) % n];
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            edges_.push_back(Edge{a.x, a.y, b.y, (b.x - a.x) / (b.y - a.y)});
        }
    }
    if (edges_.empty()) return;
    glm::vec2 min, max;
    path.Bounds(min, max);
    if (!BeginCoverage(min, max)) return;

    const float weight = 1.0f / static_cast<float>(kSubScanlines);
    for (int j = 0; j < boxH_; ++j) {
        const float rowBottom = static_cast<float>(boxY_ + j);
        rowEdges_.clear();
        for (int e = 0; e < static_cast<int>(edges_.size()); ++e)
            if (edges_[static_cast<std::size_t>(e)].y1 > rowBottom &&
                edges_[static_cast<std::size_t>(e)].y0 < rowBottom + 1.0f)
                rowEdges_.push_back(e);
        if (rowEdges_.empty()) continue;
        float* row = &coverage_[static_cast<std::size_t>(j) * static_cast<std::size_t>(boxW_)];
        for (int s = 0; s < kSubScanlines; ++s) {
            const float sy = rowBottom + (static_cast<float>(s) + 0.5f) * weight;
            crossings_.clear();
            for (int e : rowEdges_) {
                const Edge& edge = edges_[static_cast<std::size_t>(e)];
                if (sy >= edge.y0 && sy < edge.y1) crossings_.push_back(edge.x0 + (sy - edge.y0) * edge.dxdy);
            }
            std::sort(crossings_.begin(), crossings_.end());
            for (std::size_t k = 0; k + 1 < crossings_.size(); k += 2)
                AddSpan(row, crossings_[k], crossings_[k + 1], weight);
        }
    }
    Composite(paint);
}

void Painter::Stroke(const Path& path, float width, const Paint& paint) {
    const float hw = 0.5f * width;
    if (!(hw > 0.0f) || path.empty()) return;
    glm::vec2 min, max;
    path.Bounds(min, max);
    if (!BeginCoverage(min - glm::vec2(hw + 1.0f), max + glm::vec2(hw + 1.0f))) return;

    auto stamp = [&](glm::vec2 a, glm::vec2 b) {
        const glm::vec2 lo = glm::min(a, b) - glm::vec2(hw + 1.0f);
        const glm::vec2 hi = glm::max(a, b) + glm::vec2(hw + 1.0f);
        const int x0 = ClampToInt(std::floor(lo.x), boxX_, boxX_ + boxW_);
        const int y0 = ClampToInt(std::floor(lo.y), boxY_, boxY_ + boxH_);
        const int x1 = ClampToInt(std::ceil(hi.x), boxX_, boxX_ + boxW_);
        const int y1 = ClampToInt(std::ceil(hi.y), boxY_, boxY_ + boxH_);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float d =
                    DistanceToSegment({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, a, b);
                const float c = std::clamp(hw + 0.5f - d, 0.0f, 1.0f);
                float& cov = coverage_[static_cast<std::size_t>(y - boxY_) * static_cast<std::size_t>(boxW_) +
                                       static_cast<std::size_t>(x - boxX_)];
                cov = std::max(cov, c);  // max, not sum: overlapping joins do not darken
            }
    };
    for (const Path::Contour& contour : path.contours()) {
        const std::size_t n = contour.points.size();
        if (n == 0) continue;
        if (n == 1) stamp(contour.points[0], contour.points[0]);
        for (std::size_t i = 0; i + 1 < n; ++i) stamp(contour.points[i], contour.points[i + 1]);
        if (contour.closed && n > 2) stamp(contour.points[n - 1], contour.points[0]);
    }
    Composite(paint);
}

void Painter::FillRect(glm::vec2 min, glm::vec2 size, const Paint& paint) {
    Fill(Path().AddRect(min, size), paint);
}

void Painter::FillRoundedRect(glm::vec2 min, glm::vec2 size, float radius, const Paint& paint) {
    Fill(Path().AddRoundedRect(min, size, radius), paint);
}

void Painter::FillEllipse(glm::vec2 centre, glm::vec2 radii, const Paint& paint) {
    Fill(Path().AddEllipse(centre, radii), paint);
}

void Painter::FillPolygon(std::span<const glm::vec2> points, const Paint& paint) {
    Fill(Path().AddPolygon(points), paint);
}

void Painter::Line(glm::vec2 a, glm::vec2 b, float width, const Paint& paint) {
    Stroke(Path().MoveTo(a).LineTo(b), width, paint);
}

void Painter::DrawPicture(const Picture& source, glm::ivec2 at, const Color& tint) {
    auto pixels = target_.mutablePixels();
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            // 64-bit sums: an offset near the int limits must not overflow.
            const long long lx = static_cast<long long>(at.x) + x;
            const long long ly = static_cast<long long>(at.y) + y;
            if (lx < 0 || ly < 0 || lx >= target_.width() || ly >= target_.height()) continue;
            const int tx = static_cast<int>(lx);
            const int ty = static_cast<int>(ly);
            std::uint32_t& px = pixels[target_.IndexOf(tx, ty)];
            px = BlendOver(px, UnpackRGBA(source.At(x, y)) * tint);
        }
    target_.MarkChanged();
}

}  // namespace engine::render
