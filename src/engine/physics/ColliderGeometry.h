#pragma once
// Private to the physics module: world placement of transforms as 2D affine maps, and a collider's
// shape under such a map (the world, for the trigger pass; its body's frame, for a solid fixture),
// ready to be written into a Box2D shape in place.

#include <bit>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/scene/Transform.h"

class b2Shape;

namespace engine::physics::detail {

/// Smallest half extent or radius a shape is given (metres): a collider scaled to nothing keeps a
/// tiny shape instead of a degenerate one that Box2D would refuse.
inline constexpr float kMinExtent = 1e-3f;

/// x' = a x + c y + tx, y' = b x + d y + ty (columns (a, b) and (c, d)).
struct Affine2 {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
    glm::vec2 Point(glm::vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    glm::vec2 Vector(glm::vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
};
/// outer after inner.
Affine2 Compose(const Affine2& outer, const Affine2& inner);

/// A body's placement in Box2D terms: world position and angle in radians.
struct Pose {
    float x = 0.0f, y = 0.0f, angle = 0.0f;
    bool operator==(const Pose&) const = default;
};

/// The linear part of a transform's own placement, kept with the exact bits of the z rotation and
/// scale it was made from: a transform that only moves (a fish swimming straight) costs three
/// compares instead of its heading's sine and cosine and four products.
struct LocalLinear {
    std::uint32_t inputs[3] = {0, 0, 0};  ///< z rotation (degrees), scale x and y, as made, as bits
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    bool known = false;
};
/// Makes `own` from `t`'s rotation and scale (out of line: a turn or a change of scale).
void MakeLocalLinear(const Transform& t, LocalLinear& own);
/// m = the local placement of ancestor `p`, after m; adds p's z rotation to `degrees`.
void ComposeAncestor(const Transform& p, Affine2& m, float& degrees);

/// The world placement of `t` in the plane (x, y) and its pose: position and summed z rotation,
/// the same composition the scene uses (translate, rotate about z, scale at every level).
Affine2 WorldAffine(const Transform& t, Pose& pose);
/// The same, to the bit, with `t`'s own linear part taken from `own` while its rotation and scale
/// are as `own` was made from (and `own` made again when they are not).
/// Inline, as the step reads every body's transform with it.
inline Affine2 WorldAffine(const Transform& t, Pose& pose, LocalLinear& own) {
    // Compared as bits: -0 and 0, or two NaNs, are told apart, so what is kept is always what
    // making it again would give.
    const float z = t.localEulerAngles.z;
    if (!own.known || std::bit_cast<std::uint32_t>(z) != own.inputs[0] ||
        std::bit_cast<std::uint32_t>(t.localScale.x) != own.inputs[1] ||
        std::bit_cast<std::uint32_t>(t.localScale.y) != own.inputs[2])
        MakeLocalLinear(t, own);
    Affine2 m;
    m.a = own.a;
    m.b = own.b;
    m.c = own.c;
    m.d = own.d;
    m.tx = t.localPosition.x;
    m.ty = t.localPosition.y;
    float degrees = z;
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        if (p->localEulerAngles.z == 0.0f && p->localScale.x == 1.0f && p->localScale.y == 1.0f) {
            // Most ancestors (the pools' parents, the sea's layers) only shift what they hold:
            // what Compose would make of it, without its products by one and by zero.
            m.tx += p->localPosition.x;
            m.ty += p->localPosition.y;
            continue;
        }
        ComposeAncestor(*p, m, degrees);
    }
    pose.x = m.tx;
    pose.y = m.ty;
    pose.angle = glm::radians(degrees);
    return m;
}
/// Maps world points into the frame of a body at `pose`.
Affine2 WorldToBody(const Pose& pose);

/// A collider's shape in its body's frame: a circle, or a convex quad with rounded corners. A
/// capsule is such a quad and also keeps its core segment, for the quick overlap tests.
struct BodyShape {
    bool circle = true;
    glm::vec2 centre{0.0f};      ///< circle centre, or the quad's centroid
    glm::vec2 vertices[4] = {};  ///< the quad, counter-clockwise
    float radius = 0.0f;         ///< circle radius, or the rounding added around the quad
    bool capsule = false;
    glm::vec2 segment[2] = {};   ///< a capsule's core segment
    float capsuleRadius = 0.0f;  ///< a capsule's full radius around its segment
};
/// Equal within float noise (a shape recomputed from a moved transform).
bool NearlyEqual(const BodyShape& x, const BodyShape& y);
/// Adds `delta` to the two points at `xy` (x, y, x, y), four floats at a time: the same sums as
/// adding it to each point.
inline void ShiftPairs(float* xy, glm::vec2 delta) {
    using Lanes = float __attribute__((vector_size(16)));
    Lanes v;
    std::memcpy(&v, xy, sizeof v);
    const Lanes d = {delta.x, delta.y, delta.x, delta.y};
    v += d;
    std::memcpy(xy, &v, sizeof v);
}
/// Moves a shape by `delta` without rebuilding it. A circle is only its centre and radius; the
/// points a circle does not use are left as they are, as making it leaves them.
inline void Translate(BodyShape& shape, glm::vec2 delta) {
    shape.centre += delta;
    if (shape.circle) return;
    ShiftPairs(&shape.vertices[0].x, delta);
    ShiftPairs(&shape.vertices[2].x, delta);
    ShiftPairs(&shape.segment[0].x, delta);
}

/// What a collider's shape is made from in its own frame, read off the concrete collider once a step
/// so that the passes after need not go back to the component.
struct ShapeInputs {
    int kind = -1;
    glm::vec2 offset{0.0f}, size{0.0f};
    float radiusOrAngle = 0.0f;    ///< a circle's radius, a box's angle
    std::uint32_t horizontal = 0;  ///< a capsule's (a word, so that the inputs have no padding)
    bool operator==(const ShapeInputs&) const = default;
};
static_assert(sizeof(ShapeInputs) == 7 * sizeof(float), "compared as bytes: no padding");
inline ShapeInputs ReadShape(const Collider& collider) {
    ShapeInputs key;
    key.kind = static_cast<int>(collider.kind());
    key.offset = collider.offset;
    switch (collider.kind()) {
        case Collider::Kind::Circle:
            key.radiusOrAngle = static_cast<const CircleCollider&>(collider).radius;
            break;
        case Collider::Kind::Box:
            key.size = static_cast<const BoxCollider&>(collider).size;
            key.radiusOrAngle = static_cast<const BoxCollider&>(collider).angle;
            break;
        case Collider::Kind::Capsule:
            key.size = static_cast<const CapsuleCollider&>(collider).size;
            key.horizontal = static_cast<const CapsuleCollider&>(collider).horizontal;
            break;
    }
    return key;
}

/// Whether `key` holds the bits `collider` has now (ReadShape would give `key` again), looking at
/// its own kind's fields only; false tells nothing (ReadShape and compare).
inline bool SameShapeBits(const Collider& collider, const ShapeInputs& key) {
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (key.kind != static_cast<int>(collider.kind()) || !same(collider.offset, key.offset)) return false;
    switch (collider.kind()) {
        case Collider::Kind::Circle:
            return same(static_cast<const CircleCollider&>(collider).radius, key.radiusOrAngle);
        case Collider::Kind::Box:
            return same(static_cast<const BoxCollider&>(collider).size, key.size) &&
                   same(static_cast<const BoxCollider&>(collider).angle, key.radiusOrAngle);
        case Collider::Kind::Capsule:
            return same(static_cast<const CapsuleCollider&>(collider).size, key.size) &&
                   key.horizontal ==
                       static_cast<std::uint32_t>(static_cast<const CapsuleCollider&>(collider).horizontal);
    }
    return false;
}

/// The linear part of the placement a collider's shape was made under: while it and the
/// collider's own inputs are unchanged between steps, the shape only needs moving.
struct ShapeKey {
    float linear[4] = {0.0f, 0.0f, 0.0f, 0.0f};  ///< a, b, c, d
    bool Matches(const Affine2& placement) const {
        // The same bits, the usual case, are told with one wide compare; values equal in other
        // bits (0 and -0) are equal still.
        const float now[4] = {placement.a, placement.b, placement.c, placement.d};
        if (std::memcmp(now, linear, sizeof now) == 0) return true;
        return now[0] == linear[0] && now[1] == linear[1] && now[2] == linear[2] && now[3] == linear[3];
    }
    void Set(const Affine2& placement) {
        linear[0] = placement.a;
        linear[1] = placement.b;
        linear[2] = placement.c;
        linear[3] = placement.d;
    }
};

/// Whether two shapes overlap when both are circles or capsules; otherwise -1 (ask Box2D).
int QuickOverlap(const BodyShape& x, const BodyShape& y);

/// The shape of `collider`, whose local frame maps into its body's frame by `toBody`. A sensor quad
/// has no rounding; a solid one keeps Box2D's skin so that resting contacts stay stable.
void MakeBodyShape(const ShapeInputs& collider, const Affine2& toBody, bool sensor, BodyShape& out);
/// Writes `shape` into a Box2D shape of the matching type (circle or polygon) in place.
void WriteShape(const BodyShape& shape, b2Shape& target);

}  // namespace engine::physics::detail
