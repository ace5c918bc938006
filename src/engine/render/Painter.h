#pragma once
// Draws anti-aliased shapes into a Picture: the toolkit every procedural picture (fish, boat,
// harpoons, icons, panels) is made with at start. Shapes are Paths filled even-odd or stroked with
// round joins and caps; paint is a colour or a two-stop gradient; everything blends source-over.
// Coordinates are picture pixels, origin bottom-left, y up; pixel (i, j) covers [i, i+1] x [j, j+1].
//
// Cairo does the drawing, straight over the picture's own pixels. Cairo works on premultiplied
// ARGB and the picture holds straight RGBA, so each call converts only the box its shape can touch
// and converts it back afterwards; pixels the shape left alone come back exactly as they were.
// Between calls the picture is in its own format, so code may read and write its pixels freely.
// Cairo stays behind this header: nothing that includes it sees a Cairo type.
//
// A Painter keeps its Cairo context and scratch buffers between calls, so drawing many shapes
// allocates little. It is meant for start-up and for the rare picture made during play, not for
// per-frame work.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>

#include "engine/render/Paint.h"
#include "engine/render/Path.h"
#include "engine/render/Picture.h"

namespace engine::render {

class Painter {
public:
    /// Paints into `target`, which must outlive the painter. The target may be resized between
    /// calls: the painter follows its storage.
    explicit Painter(Picture& target);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    Picture& target() { return target_; }

    /// Sets every pixel to `color` (no blending).
    void Clear(const Color& color);
    /// Fills the path's contours with the even-odd rule (a contour inside another makes a hole).
    /// Points that are not finite are left out, with the segments that end at them.
    void Fill(const Path& path, const Paint& paint);
    /// Strokes every contour with a line `width` pixels wide (round joins and caps; a contour of a
    /// single point is a dot). A width <= 0 draws nothing.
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

    /// Source-over with straight alpha, for code that blends single pixels itself.
    static std::uint32_t BlendOver(std::uint32_t dst, const Color& src);

private:
    struct Cairo;  ///< the context over the target's pixels, in Painter.cpp

    Picture& target_;
    std::unique_ptr<Cairo> cairo_;
};

}  // namespace engine::render
