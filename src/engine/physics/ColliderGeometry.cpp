#include "engine/physics/ColliderGeometry.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/scene/Transform.h"

namespace engine::physics::detail {

namespace {

void LocalLinearPart(const Transform& t, float z, Affine2& m) {
    // Most objects (pool parents, the sea's layers) are not turned: skip the trigonometry.
    // A turned one asks the transform, which remembers the last angle: a swimming fish's heading
    // was just asked by its own step, so the step's physics pays no trigonometry either.
    float cs = 1.0f, sn = 0.0f;
    if (z != 0.0f) t.SinCos(glm::radians(z), cs, sn);
    m.a = cs * t.localScale.x;
    m.b = sn * t.localScale.x;
    m.c = -sn * t.localScale.y;
    m.d = cs * t.localScale.y;
}

Affine2 LocalAffine(const Transform& t) {
    Affine2 m;
    LocalLinearPart(t, t.localEulerAngles.z, m);
    m.tx = t.localPosition.x;
    m.ty = t.localPosition.y;
    return m;
}

float Cross(glm::vec2 u, glm::vec2 v) {
    return u.x * v.y - u.y * v.x;
}
glm::vec2 Perp(glm::vec2 v) {
    return {-v.y, v.x};
}  // a quarter turn counter-clockwise

bool Near(float x, float y) {
    return std::fabs(x - y) <= 1e-6f * (1.0f + std::fabs(x) + std::fabs(y));
}
bool Near(glm::vec2 x, glm::vec2 y) {
    return Near(x.x, y.x) && Near(x.y, y.y);
}

/// A parallelogram centred on `centre` with half-axes `u` and `v`, kept non-degenerate and wound
/// counter-clockwise (it is symmetric, so flipping an axis changes only the winding).
[[gnu::always_inline]] inline void MakeQuad(glm::vec2 centre, glm::vec2 u, glm::vec2 v, float rounding,
                                            BodyShape& out) {
    float lu = glm::length(u);
    float lv = glm::length(v);
    if (lu < kMinExtent) {
        u = lv >= kMinExtent ? -Perp(v) / lv * kMinExtent : glm::vec2(kMinExtent, 0.0f);
        lu = kMinExtent;
    }
    if (lv < kMinExtent || std::fabs(Cross(u, v)) < 1e-4f * lu * lv) {
        // Flattened by a zero scale or sheared flat: keep a sliver across u.
        v = Perp(u) / lu * kMinExtent;
    }
    if (Cross(u, v) < 0.0f) v = -v;
    out.circle = false;
    out.capsule = false;
    out.centre = centre;
    out.vertices[0] = centre - u - v;
    out.vertices[1] = centre + u - v;
    out.vertices[2] = centre + u + v;
    out.vertices[3] = centre - u + v;
    out.radius = rounding;
}

/// `v`, whose length is `len`, made unit; what `fallback()` gives when it has no length.
template <class Fallback>
glm::vec2 Unit(glm::vec2 v, float len, Fallback fallback) {
    return len > 1e-12f ? v / len : fallback();
}

}  // namespace

Affine2 Compose(const Affine2& outer, const Affine2& inner) {
    Affine2 m;
    m.a = outer.a * inner.a + outer.c * inner.b;
    m.b = outer.b * inner.a + outer.d * inner.b;
    m.c = outer.a * inner.c + outer.c * inner.d;
    m.d = outer.b * inner.c + outer.d * inner.d;
    m.tx = outer.a * inner.tx + outer.c * inner.ty + outer.tx;
    m.ty = outer.b * inner.tx + outer.d * inner.ty + outer.ty;
    return m;
}

Affine2 WorldAffine(const Transform& t, Pose& pose) {
    LocalLinear own;
    return WorldAffine(t, pose, own);
}

void MakeLocalLinear(const Transform& t, LocalLinear& own) {
    const float z = t.localEulerAngles.z;
    Affine2 m;
    LocalLinearPart(t, z, m);
    own.inputs[0] = std::bit_cast<std::uint32_t>(z);
    own.inputs[1] = std::bit_cast<std::uint32_t>(t.localScale.x);
    own.inputs[2] = std::bit_cast<std::uint32_t>(t.localScale.y);
    own.a = m.a;
    own.b = m.b;
    own.c = m.c;
    own.d = m.d;
    own.known = true;
}

void ComposeAncestor(const Transform& p, Affine2& m, float& degrees) {
    m = Compose(LocalAffine(p), m);
    degrees += p.localEulerAngles.z;
}

Affine2 WorldToBody(const Pose& pose) {
    const float cs = std::cos(pose.angle);
    const float sn = std::sin(pose.angle);
    Affine2 m;
    m.a = cs;
    m.b = -sn;
    m.c = sn;
    m.d = cs;
    m.tx = -(cs * pose.x + sn * pose.y);
    m.ty = sn * pose.x - cs * pose.y;
    return m;
}

bool NearlyEqual(const BodyShape& x, const BodyShape& y) {
    if (x.circle != y.circle || !Near(x.radius, y.radius) || !Near(x.centre, y.centre)) return false;
    if (x.circle) return true;
    for (int i = 0; i < 4; ++i)
        if (!Near(x.vertices[i], y.vertices[i])) return false;
    return true;
}

namespace {

float PointSegmentDistanceSquared(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 d = p - (a + ab * t);
    return glm::dot(d, d);
}

/// Squared distance between segments p1-q1 and p2-q2 (after Ericson, Real-Time Collision Detection).
float SegmentDistanceSquared(glm::vec2 p1, glm::vec2 q1, glm::vec2 p2, glm::vec2 q2) {
    const glm::vec2 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= 1e-12f && e <= 1e-12f) return glm::dot(r, r);
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec2 gap = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(gap, gap);
}

}  // namespace

int QuickOverlap(const BodyShape& x, const BodyShape& y) {
    const bool xRound = x.circle || x.capsule;
    const bool yRound = y.circle || y.capsule;
    if (!xRound || !yRound) return -1;
    // A circle is a capsule whose segment is a point.
    const glm::vec2 x0 = x.circle ? x.centre : x.segment[0], x1 = x.circle ? x.centre : x.segment[1];
    const glm::vec2 y0 = y.circle ? y.centre : y.segment[0], y1 = y.circle ? y.centre : y.segment[1];
    const float reach = (x.circle ? x.radius : x.capsuleRadius) + (y.circle ? y.radius : y.capsuleRadius);
    const float d2 = x.circle && y.circle ? glm::dot(x0 - y0, x0 - y0)
                     : x.circle           ? PointSegmentDistanceSquared(x0, y0, y1)
                     : y.circle           ? PointSegmentDistanceSquared(y0, x0, x1)
                                          : SegmentDistanceSquared(x0, x1, y0, y1);
    return d2 <= reach * reach ? 1 : 0;
}

void MakeBodyShape(const ShapeInputs& collider, const Affine2& toBody, bool sensor, BodyShape& out) {
    const glm::vec2 centre = toBody.Point(collider.offset);
    const glm::vec2 axisX = toBody.Vector({1.0f, 0.0f});
    const glm::vec2 axisY = toBody.Vector({0.0f, 1.0f});
    switch (static_cast<Collider::Kind>(collider.kind)) {
        case Collider::Kind::Circle: {
            const float scale = std::max(glm::length(axisX), glm::length(axisY));
            out.circle = true;
            out.capsule = false;
            out.centre = centre;
            out.radius = std::max(std::fabs(collider.radiusOrAngle) * scale, kMinExtent);
            return;
        }
        case Collider::Kind::Box: {
            const glm::vec2 half = glm::abs(collider.size) * 0.5f;
            const float cs = std::cos(glm::radians(collider.radiusOrAngle));
            const float sn = std::sin(glm::radians(collider.radiusOrAngle));
            const glm::vec2 u = toBody.Vector({cs * half.x, sn * half.x});
            const glm::vec2 v = toBody.Vector({-sn * half.y, cs * half.y});
            MakeQuad(centre, u, v, sensor ? 0.0f : b2_polygonRadius, out);
            return;
        }
        case Collider::Kind::Capsule: {
            // Box2D 2.4 has no capsule; a thin quad with a rounding radius is one exactly, for the
            // overlap test as much as for the solver.
            const glm::vec2 size = glm::abs(collider.size);
            // Each axis's length taken once, and the other axis's direction only when it is needed
            // (an axis scaled to nothing): the same values as asking for them where they are used.
            const float lenX = glm::length(axisX);
            const float lenY = glm::length(axisY);
            const float lengthX = size.x * lenX;
            const float lengthY = size.y * lenY;
            const auto upward = [] { return glm::vec2(0.0f, 1.0f); };
            const auto rightward = [] { return glm::vec2(1.0f, 0.0f); };
            const glm::vec2 along =
                collider.horizontal ? Unit(axisX, lenX, [&] { return -Perp(Unit(axisY, lenY, upward)); })
                                    : Unit(axisY, lenY, [&] { return Perp(Unit(axisX, lenX, rightward)); });
            const float length = collider.horizontal ? lengthX : lengthY;
            const float across = collider.horizontal ? lengthY : lengthX;
            const float radius = std::max(across * 0.5f, kMinExtent);
            const float halfSegment = std::max(0.0f, length * 0.5f - radius);
            // The quad's own half-width `core` is taken off the rounding so the outline stays exact.
            const float core = 0.5f * kMinExtent;
            MakeQuad(centre, along * (halfSegment + core), Perp(along) * core, radius - core, out);
            out.capsule = true;
            out.segment[0] = centre - along * halfSegment;
            out.segment[1] = centre + along * halfSegment;
            out.capsuleRadius = radius;
            return;
        }
    }
}

void WriteShape(const BodyShape& shape, b2Shape& target) {
    if (shape.circle) {
        auto& circle = static_cast<b2CircleShape&>(target);
        circle.m_p.Set(shape.centre.x, shape.centre.y);
        circle.m_radius = shape.radius;
        return;
    }
    auto& polygon = static_cast<b2PolygonShape&>(target);
    polygon.m_count = 4;
    polygon.m_centroid.Set(shape.centre.x, shape.centre.y);
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 v = shape.vertices[i];
        const glm::vec2 edge = shape.vertices[(i + 1) % 4] - v;
        const float len = glm::length(edge);
        polygon.m_vertices[i].Set(v.x, v.y);
        polygon.m_normals[i].Set(edge.y / len, -edge.x / len);  // outward for a counter-clockwise quad
    }
    polygon.m_radius = shape.radius;
}

}  // namespace engine::physics::detail
