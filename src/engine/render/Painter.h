#pragma once
// Draws anti-aliased shapes into a Picture: the toolkit every procedural picture (fish, boat,
// harpoons, icons, panels) is made with at start. Shapes are Paths filled even-odd or stroked with
// round joins and caps; paint is a colour or a two-stop gradient; everything blends source-over
// with straight alpha. Coordinates are picture pixels, origin bottom-left, y up; pixel (i, j)
// covers [i, i+1] x [j, j+1].
//
// A Painter keeps scratch buffers between calls, so drawing many shapes allocates once. It is
// meant for start-up and for the rare picture made during play, not for per-frame work.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/render/Paint.h"
#include "engine/render/Path.h"
#include "engine/render/Picture.h"

namespace engine::render {

class Painter {
public:
    /// Paints into `target`, which must outlive the painter.
    explicit Painter(Picture& target) : target_(target) {}

    Picture& target() { return target_; }

    /// Sets every pixel to `color` (no blending).
    void Clear(const Color& color);
    /// Fills the path's contours with the even-odd rule (a contour inside another makes a hole).
    void Fill(const Path& path, const Paint& paint);
    /// Strokes every contour with a line `width` pixels wide (round joins and caps). A width <= 0 draws
    /// nothing.
    void Stroke(const Path& path, float width, const Paint& paint);

    void FillRect(glm::vec2 min, glm::vec2 size, const Paint& paint);
    /// `radius` in pixels, clamped to half the smaller side.
    void FillRoundedRect(glm::vec2 min, glm::vec2 size, float radius, const Paint& paint);
    void FillEllipse(glm::vec2 centre, glm::vec2 radii, const Paint& paint);
    void FillPolygon(std::span<const glm::vec2> points, const Paint& paint);
    /// A straight line from `a` to `b` with round caps.
    void Line(glm::vec2 a, glm::vec2 b, float width, const Paint& paint);

    /// Blends `source` onto the target with its bottom-left pixel at `at`; each source pixel is
    /// multiplied by `tint` first (a black tint makes a silhouette that keeps the outline's softness).
    void DrawPicture(const Picture& source, glm::ivec2 at, const Color& tint = Color(1.0f));

    /// Source-over with straight alpha: what every drawing call does per pixel.
    static std::uint32_t BlendOver(std::uint32_t dst, const Color& src);

private:
    struct Edge {
        float x0, y0, y1, dxdy;  ///< y0 < y1; x at y0 and its change per unit of y
    };

    /// Makes a zeroed coverage box; false when it misses the picture.
    bool BeginCoverage(glm::vec2 min, glm::vec2 max);
    void AddSpan(float* row, float xa, float xb, float weight) const;
    void Composite(const Paint& paint);

    Picture& target_;
    int boxX_ = 0, boxY_ = 0, boxW_ = 0, boxH_ = 0;
    std::vector<float> coverage_;  ///< boxW_ x boxH_, bottom row first
    std::vector<Edge> edges_;
    std::vector<int> rowEdges_;
    std::vector<float> crossings_;
};

}  // namespace engine::render
