#pragma once
// Placement of a scene object: local position, rotation (euler degrees) and scale under a parent.
// The world is the plane z = 0 and headings turn about z only, so world composition uses the z
// rotation; x and y rotations are kept as local values for effects that tilt (a boat's wake).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>

#include <vector>

namespace engine {

class GameObject;

namespace detail {
// Four floats as one register. glm's own column sums are written out float by float, and the
// compiler keeps them so: a point carried through a matrix twice was most of a fish's step.
// The same products and sums, in the same order, lane by lane: the same bits.
using Lanes = float __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Lanes MatrixColumn(const glm::mat4& m, int c) {
    Lanes v;
    std::memcpy(&v, &m[c], sizeof v);
    return v;
}

/// m * vec4(p, 1), paired as glm pairs it: (m0 p.x + m1 p.y) + (m2 p.z + m3 * 1).
[[gnu::always_inline]] inline Lanes ApplyLanes(const glm::mat4& m, float x, float y, float z) {
    return (MatrixColumn(m, 0) * x + MatrixColumn(m, 1) * y) +
           (MatrixColumn(m, 2) * z + MatrixColumn(m, 3) * 1.0f);
}

/// The bits of four floats, a lane each; a comparison gives all ones in a lane where it holds.
using LaneBits = std::int32_t __attribute__((vector_size(16)));

/// True when every lane of `m` is set (all ones, as a comparison leaves it).
[[gnu::always_inline]] inline bool AllLanes(LaneBits m) {
#if defined(__SSE__)
    return __builtin_ia32_movmskps(reinterpret_cast<Lanes>(m)) == 0xf;
#else
    std::uint64_t half[2];
    std::memcpy(half, &m, sizeof half);
    return (half[0] & half[1]) == ~std::uint64_t{0};
#endif
}

/// True when no lane of `m` is set.
[[gnu::always_inline]] inline bool NoLane(LaneBits m) {
#if defined(__SSE__)
    return __builtin_ia32_movmskps(reinterpret_cast<Lanes>(m)) == 0;
#else
    std::uint64_t half[2];
    std::memcpy(half, &m, sizeof half);
    return (half[0] | half[1]) == 0;
#endif
}
}  // namespace detail

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }
    Transform* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index`, or nullptr when there is none (never out of bounds).
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(childCount()); }

    /// Re-parents this transform; nullptr makes it a root. With `worldPositionStays` the world
    /// position, z rotation and scale are kept (the local values change); without, the local values
    /// are kept and the world placement follows the new parent. Parenting under a descendant is refused.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    // Local values.
    glm::vec3 localPosition{0.0f};
    glm::vec3 localEulerAngles{0.0f};  ///< degrees; read back through localEulerAnglesWrapped()
    glm::vec3 localScale{1.0f};

private:
    // The heading's remembered trigonometry (SinCos) right after the local values, with the parent
    // link after it: a fish's step reads all of them, and so reads one line of its transform
    // (which starts a line, see GameObject) rather than two.
    mutable float sinCosOf_ = 0.0f;
    mutable float cos_ = 1.0f, sin_ = 0.0f;
    GameObject* gameObject_;
    Transform* parent_ = nullptr;

public:
    glm::vec3 localEulerAnglesWrapped() const;

    // World values.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    /// World euler angles: x and y are the local ones, z is the sum down the hierarchy, in [0, 360).
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& world);
    /// Unwrapped sum of z rotations, degrees, from this transform up (in that order: float sums
    /// depend on it). Inline, as tweens and the physics read it for every turning object.
    float worldRotationZ() const {
        float z = 0.0f;
        for (const Transform* t = this; t; t = t->parent_) z += t->localEulerAngles.z;
        return z;
    }
    glm::vec3 lossyScale() const;
    /// Local +x, +y of this object in world space (unit length, mirrored by negative scales).
    glm::vec3 right() const;
    glm::vec3 up() const;
    /// right().x > margin, for a margin in [0, 1e-4]: the same answer, told from the heading's
    /// cosine alone where that settles it (an object that only asks which way it faces, every
    /// frame while it turns, then pays for no axis).
    bool RightXAbove(float margin) const {
        return RightXAboveUnder(!parent_ || (!parent_->parent_ && parent_->UprightRoot()), margin);
    }

    /// Moves by `delta`: along the object's own axes as its rotation (not its scale) points them, or
    /// in world space. Under a root (every fish, each frame) it is worked out here, inline.
    void Translate(const glm::vec3& delta, bool inWorldSpace = false) {
        if (!inWorldSpace && parent_ && !parent_->parent_) {
            StepUnderRoot(*parent_, delta);
            return;
        }
        TranslateElsewhere(delta, inWorldSpace);
    }
    /// Translate(delta), then RightXAbove(margin), with the same results: an object that steps and
    /// asks which way it faces every frame has its parent looked at once for both.
    bool TranslateThenRightXAbove(const glm::vec3& delta, float margin) {
        if (!parent_ || parent_->parent_) {
            Translate(delta);
            return RightXAbove(margin);
        }
        const Transform& root = *parent_;
        const float c = StepUnderRoot(root, delta);
        // The step vouched for the root's remembered placement and moved only this transform, so
        // what RightXAbove would ask of the root is known: uprightRoot_ is that of its values now.
        // An upright root is not turned (its turn is +0 or -0), so the step's heading,
        // (0 + z) + turn in radians, is this transform's own z in radians but for a z of -0, which
        // comes out +0: the same cosine either way, and only the cosine is asked.
        if (!root.uprightRoot_) return RightXAboveUnder(false, margin);
        return RightXAboveWithCosine(c, margin);
    }

    glm::mat4 localToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    bool IsChildOf(const Transform* ancestor) const;

    /// Wraps degrees into [0, 360).
    /// An angle already in [0, 360) (a heading, nearly always) is given back as it is, as the
    /// library's remainder would give it (-0 included), without the call.
    static float WrapDegrees(float degrees) {
        return degrees >= 0.0f && degrees < 360.0f ? degrees : WrapDegreesByRemainder(degrees);
    }

    /// std::cos and std::sin of `radians`, remembered for the last angle asked (the same bits as
    /// calling them): a heading read several times a frame is turned into them once.
    void SinCos(float radians, float& c, float& s) const {
        // Compared as bits: +0 and -0 have one cosine, but their sines differ in sign; a NaN of the
        // same bits gives the same NaNs again.
        std::uint32_t asked, known;
        std::memcpy(&asked, &radians, sizeof asked);
        std::memcpy(&known, &sinCosOf_, sizeof known);
        if (asked != known) NewSinCos(radians);
        c = cos_;
        s = sin_;
    }

private:
    static float WrapDegreesByRemainder(float degrees);
    /// RightXAbove(margin), told whether this transform has no parent or an upright root (what the
    /// shortcut leans on).
    bool RightXAboveUnder(bool uprightAbove, float margin) const {
        // Under no parent, or a root that is not turned, has a scale of one across and up and is
        // finite, right() is (c sx, s sx, 0) normalised, its zero terms aside: its x is c * sign(sx)
        // within a few float steps, as c^2 + s^2 is 1 within a few. With |c| >= 1e-3 that is ten
        // times any margin allowed away from it, so the sign of c sx decides; the scale's bounds
        // keep the squares of the length from overflowing or losing precision below the normal
        // floats. Anything else, a heading near the vertical or a NaN included, asks right().
        if (uprightAbove && ShortcutScale(margin)) {
            float c = 1.0f, s = 0.0f;
            SinCos(glm::radians(localEulerAngles.z), c, s);
            if (std::fabs(c) >= 1e-3f) return (c > 0.0f) == (localScale.x > 0.0f);
        }
        return right().x > margin;
    }
    /// RightXAboveUnder(true, margin) for `c`, the cosine of this transform's own heading.
    bool RightXAboveWithCosine(float c, float margin) const {
        if (ShortcutScale(margin) && std::fabs(c) >= 1e-3f) return (c > 0.0f) == (localScale.x > 0.0f);
        return right().x > margin;
    }
    /// The margin and this transform's scale across are within what RightXAboveUnder's shortcut
    /// leans on.
    bool ShortcutScale(float margin) const {
        const float ax = std::fabs(localScale.x);
        return margin >= 0.0f && margin <= 1e-4f && ax >= 1e-15f && ax <= 1e18f;
    }
    /// Translate(delta) under the root `root` (this transform's parent, itself without one). Gives
    /// the cosine of the step's heading.
    [[gnu::always_inline]] float StepUnderRoot(const Transform& root, const glm::vec3& delta) {
        // worldRotationZ()'s sum written out for its two terms, and the point kept in one register
        // from the root's matrix through the step to its inverse, rather than taken apart into
        // floats and put together again between them. The same products and sums in the same
        // order as the general path: the same bits.
        float c = 1.0f, s = 0.0f;
        SinCos(glm::radians((0.0f + localEulerAngles.z) + root.localEulerAngles.z), c, s);
        if (!root.PlacementCurrent()) root.KnowPlacement();
        const detail::Lanes step{delta.x * c - delta.y * s, delta.x * s + delta.y * c, delta.z, 0.0f};
        if (root.shiftOnly_) {
            // The root's matrices only shift (the pool's holders, at the origin): adding the shifts
            // gives the products' bits, for every point ShiftedExactly lets through.
            const detail::Lanes world =
                (detail::Lanes{localPosition.x, localPosition.y, localPosition.z, 0.0f} +
                 detail::MatrixColumn(root.local_, 3)) +
                step;
            if (ShiftedExactly(world)) {
                const detail::Lanes local = world + detail::MatrixColumn(root.inverse_, 3);
                localPosition = {local[0], local[1], local[2]};
                return c;
            }
        }
        StepThroughRootMatrices(root, step);
        return c;
    }
    /// The step `step` (in world space) taken through the root's matrix and back through its
    /// inverse. Out of line: compiled once, it hands on the same NaN wherever it is asked (the
    /// compiler may order an inlined sum's terms either way, and a NaN's sign with them).
    void StepThroughRootMatrices(const Transform& root, const detail::Lanes& step);
    /// Translate for a transform with no parent or under more than a root, or in world space.
    void TranslateElsewhere(const glm::vec3& delta, bool inWorldSpace);
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();
    /// The matrix of this transform's own local values (no parent).
    const glm::mat4& LocalMatrix() const;
    /// LocalMatrix() with only its rotation and scale columns (0 to 2) brought up to date: what the
    /// axes need, whatever the position.
    const glm::mat4& RotationScaleColumns() const;
    /// The inverse of `m`, remembered for the last `m` asked.
    const glm::mat4& InverseOf(const glm::mat4& m) const;
    /// InverseOf(localToWorldMatrix()); for a root, known from the local matrix's version alone.
    const glm::mat4& InverseWorldMatrix() const;
    /// Column `column` (0 or 1) of the world matrix, normalised; `fallback` when it is zero.
    glm::vec3 Axis(int column, const glm::vec3& fallback) const;
    void NewSinCos(float radians) const;
    /// local_ and inverse_ are the matrix of the current local values and its inverse: what a
    /// child of this root reads, checked with one compare of the values instead of the matrix's
    /// own column by column checks and its inverse's version.
    ///
    /// The key holds all nine local values, the tilts too (a change of those only costs a rebuild
    /// that comes out the same), so that it is compared as two windows of four floats' bits, one
    /// from the position to the x tilt and one from the turn to the scale, instead of five pairs of
    /// words: every child's step under the root asks this.
    bool PlacementCurrent() const {
        static_assert(sizeof(PlacementKey) == 36 && sizeof localPosition + sizeof localEulerAngles == 24);
        if (!placementKnown_) return false;
        const char* values = reinterpret_cast<const char*>(&localPosition);
        const char* key = reinterpret_cast<const char*>(&placementKey_);
        detail::LaneBits a, b, c, d;
        std::memcpy(&a, values, sizeof a);
        std::memcpy(&b, key, sizeof b);
        std::memcpy(&c, values + 20, sizeof c);
        std::memcpy(&d, key + 20, sizeof d);
        return detail::AllLanes((a == b) & (c == d));
    }
    /// Brings local_ and inverse_ up to date for a root and remembers what they were made from.
    void KnowPlacement() const;
    /// Whether local_ and inverse_ only shift a point, as far as a step's sums can tell (shiftOnly_).
    void KnowShifts() const;
    /// With shiftOnly_: `world`, the point plus local_'s shift plus a step, is what local_'s product
    /// and the step give, and taken through inverse_ it comes out as `world` plus inverse_'s shift.
    ///
    /// Why sums give the products' bits. glm takes lane r of m * (x, y, z, 1) as
    /// (m0r x + m1r y) + (m2r z + m3r); in a matrix that only shifts, one of the first three terms
    /// is the lane's own coordinate v and the others are zeros, signed by their factors, as long as
    /// the point is finite. Added zeros change no value, only, at most, the sign of a zero result:
    /// with v and the shift d not both -0, (v + 0) + (0 + d) and (0 + 0) + (v + d) are v + d
    /// whatever the signs of the zeros. The forward shift has no -0 lane (else the matrix is not
    /// taken for one that only shifts), so its sums qualify; and the world point, a sum with that
    /// shift and then the step, is never -0 (a sum is -0 only of two -0s), so the inverse's sums
    /// qualify too, its -0 shifts included (the inverse of a shift by +0 has them). What is left is
    /// the finite point: one that is not finite has a world sum that is not finite either, so one
    /// check of the world point covers both matrices.
    static bool ShiftedExactly(const detail::Lanes& world) {
        detail::LaneBits bits;
        std::memcpy(&bits, &world, sizeof bits);
        return detail::NoLane((bits & 0x7f800000) == 0x7f800000);
    }
    /// For a root: not turned, a scale of one across and up, finite (what RightXAbove leans on).
    bool UprightRoot() const { return PlacementCurrent() ? uprightRoot_ : Upright(); }
    bool Upright() const {
        return localEulerAngles.z == 0.0f && localScale.x == 1.0f && localScale.y == 1.0f &&
               std::isfinite(localScale.z) && std::isfinite(localPosition.x) &&
               std::isfinite(localPosition.y) && std::isfinite(localPosition.z);
    }
    /// A root's local matrix, as PlacementCurrent() vouches for it or made afresh (a root that moves
    /// and is only read pays for no inverse).
    const glm::mat4& RootMatrix() const { return PlacementCurrent() ? local_ : LocalMatrix(); }

    // Remembered results, so that a still parent (the pool's holders, under every fish) is not
    // rebuilt, nor its inverse taken, several times a frame for each child, and a swimming fish
    // pays for neither its heading's trigonometry (its rotation is still) nor a whole matrix (only
    // its position moved). Keyed by the exact bits of their inputs, so a result read back is the
    // one computing it would give. Rejected: caching world matrices down the hierarchy, which
    // would change the order of the products and with it the rounding of every world position.
    // In the order a frame reads them: a swimming fish's step needs its values, its heading and
    // its remembered axis, all within the first lines of the object (the trigonometry sits with
    // the local values, above).
    /// What right() was last worked out from (its own rotation and scale; a root parent's values).
    struct RightKey {
        glm::vec3 scale{0.0f};
        float rotationZ = 0.0f;
        glm::vec3 parentPosition{0.0f}, parentScale{0.0f};
        float parentRotationZ = 0.0f;
        std::uint32_t hasParent = 0;  // a word, not a bool: the key is compared as bytes, with no padding
    };
    mutable RightKey rightKey_;
    mutable glm::vec3 right_{1.0f, 0.0f, 0.0f};
    mutable bool rightKnown_ = false;
    mutable bool rotationScaleKnown_ = false;
    mutable bool translationKnown_ = false;
    mutable bool inverseKnown_ = false;
    mutable bool inverseIsOfLocal_ = false;  ///< inverse_ was taken of local_ at localVersion_
    /// local_ and inverse_ are still those of placementKey_: cleared by every write to either.
    mutable bool placementKnown_ = false;
    struct PlacementKey {  // laid out as localPosition, localEulerAngles and localScale are
        glm::vec3 position{0.0f};
        glm::vec3 eulerAngles{0.0f};
        glm::vec3 scale{0.0f};
    };
    mutable PlacementKey placementKey_;
    mutable bool uprightRoot_ = false;  ///< UprightRoot() for placementKey_
    mutable bool shiftOnly_ = false;    ///< for placementKey_: local_ and inverse_ only shift (KnowShifts)
    struct RotationScaleKey {
        glm::vec3 scale{0.0f};
        float rotationZ = 0.0f;
    };
    mutable RotationScaleKey rotationScaleKey_;
    mutable glm::vec3 translationKey_{0.0f};
    /// Counts the changes of local_, so that the inverse of a root's matrix is known without
    /// comparing it.
    mutable std::uint64_t localVersion_ = 0;
    mutable std::uint64_t inverseVersion_ = 0;
    mutable glm::mat4 local_{1.0f};
    std::vector<Transform*> children_;
    mutable glm::mat4 inverseOf_{1.0f};
    mutable glm::mat4 inverse_{1.0f};
};

}  // namespace engine
