#pragma once
// What a shape is filled with: one colour, or a two-stop linear or radial gradient. The soft
// two-stop gradients of the art direction are all this needs. The Painter hands it to Cairo as a
// pattern; At() says what colour a point gets, for code that colours pixels itself.

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace engine::render {

class Paint {
public:
    enum class Kind { Solid, Linear, Radial };

    /// A solid colour (implicit, so a Color can be passed wherever a Paint is asked for).
    Paint(const Color& color) : kind_(Kind::Solid), from_(color), to_(color) {}  // NOLINT

    /// `from` at `start`, `to` at `end` (pixels, y up), clamped beyond both ends.
    static Paint Linear(glm::vec2 start, const Color& from, glm::vec2 end, const Color& to);
    /// `inner` at `centre`, `outer` at `radius` pixels and beyond. A radius <= 0 paints `outer`.
    static Paint Radial(glm::vec2 centre, float radius, const Color& inner, const Color& outer);

    /// The colour at a point (pixels, y up).
    Color At(glm::vec2 p) const;
    Kind kind() const { return kind_; }
    /// The colour at the start (linear), the centre (radial), or everywhere (solid).
    const Color& from() const { return from_; }
    /// The colour at the end (linear) or at the radius and beyond (radial).
    const Color& to() const { return to_; }
    /// The start (linear) or the centre (radial), pixels.
    glm::vec2 start() const { return start_; }
    /// The end (linear), pixels.
    glm::vec2 end() const { return end_; }
    float radius() const { return radius_; }

private:
    Paint(Kind kind, const Color& from, const Color& to) : kind_(kind), from_(from), to_(to) {}

    Kind kind_;
    Color from_;
    Color to_;
    glm::vec2 start_{0.0f};
    glm::vec2 end_{0.0f};
    glm::vec2 axis_{0.0f};  ///< end - start, divided by its squared length (linear)
    float radius_ = 0.0f;
};

inline Paint Paint::Linear(glm::vec2 start, const Color& from, glm::vec2 end, const Color& to) {
    Paint p(Kind::Linear, from, to);
    p.start_ = start;
    p.end_ = end;
    const glm::vec2 d = end - start;
    const float len2 = glm::dot(d, d);
    p.axis_ = len2 > 1e-12f ? d / len2 : glm::vec2(0.0f);
    return p;
}

inline Paint Paint::Radial(glm::vec2 centre, float radius, const Color& inner, const Color& outer) {
    Paint p(Kind::Radial, inner, outer);
    p.start_ = centre;
    p.radius_ = radius;
    return p;
}

inline Color Paint::At(glm::vec2 p) const {
    switch (kind_) {
        case Kind::Solid:
            return from_;
        case Kind::Linear: {
            const float t = glm::clamp(glm::dot(p - start_, axis_), 0.0f, 1.0f);
            return glm::mix(from_, to_, t);
        }
        case Kind::Radial: {
            if (radius_ <= 0.0f) return to_;
            const float t = glm::clamp(glm::length(p - start_) / radius_, 0.0f, 1.0f);
            return glm::mix(from_, to_, t);
        }
    }
    return from_;
}

}  // namespace engine::render
