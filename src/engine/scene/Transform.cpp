#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
/// Columns 0 to 2 of glm::scale(glm::rotate(glm::translate(I, p), a, z), scale) for cos a and sin a
/// given: glm's own arithmetic, term for term (zero terms included, for the signs of zeros), so that
/// the heading's trigonometry remembered by SinCos serves here too. Translation never reaches these
/// columns, nor the rotation and scale the translation column.
/// Column `k` (0 to 2) of the rotation r below, each term as glm::rotate works it out.
[[gnu::always_inline]] inline glm::vec3 RotationColumn(float c, float s, int k) {
    const glm::vec3 axis(glm::normalize(glm::vec3(0.0f, 0.0f, 1.0f)));
    const glm::vec3 temp((1.0f - c) * axis);
    switch (k) {
        case 0:
            return {c + temp[0] * axis[0], temp[0] * axis[1] + s * axis[2], temp[0] * axis[2] - s * axis[1]};
        case 1:
            return {temp[1] * axis[0] - s * axis[2], c + temp[1] * axis[1], temp[1] * axis[2] + s * axis[0]};
        default:
            return {temp[2] * axis[0] + s * axis[1], temp[2] * axis[1] - s * axis[0], c + temp[2] * axis[2]};
    }
}

/// Column `k` (0 to 2) of glm::scale(glm::rotate(glm::translate(I, p), a, z), scale) for cos a and
/// sin a given: glm's own arithmetic, term for term (zero terms included, for the signs of zeros), so
/// that the heading's trigonometry remembered by SinCos serves here too. Translation never reaches
/// these columns, nor the rotation and scale the translation column. One column alone is what an
/// axis needs.
[[gnu::always_inline]] inline glm::vec4 RotationScaleColumn(float c, float s, const glm::vec3& scale, int k) {
    const glm::mat4 m(1.0f);
    const glm::vec3 r = RotationColumn(c, s, k);
    return (m[0] * r[0] + m[1] * r[1] + m[2] * r[2]) * scale[k];
}

/// Columns 0 to 2, as above.
void RotationScaleInto(float c, float s, const glm::vec3& scale, glm::mat4& out) {
    for (int k = 0; k < 3; ++k) out[k] = RotationScaleColumn(c, s, scale, k);
}

/// Column 3 of glm::translate(I, p), term for term.
glm::vec4 TranslationColumn(const glm::vec3& p) {
    const glm::mat4 m(1.0f);
    return m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3];
}

using detail::ApplyLanes;
using detail::Lanes;

[[gnu::always_inline]] inline Lanes Column(const glm::mat4& m, int c) {
    return detail::MatrixColumn(m, c);
}

/// The same without its last row.
[[gnu::always_inline]] inline glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) {
    const Lanes r = ApplyLanes(m, p.x, p.y, p.z);
    return {r[0], r[1], r[2]};
}

float SafeDiv(float a, float b) {
    return std::fabs(b) < 1e-12f ? a : a / b;
}

/// Column `c` of m * (a matrix whose same column is c), summed in the order glm's matrix product
/// sums it (glm's matrix-vector product pairs the terms differently, so it would round otherwise).
[[gnu::always_inline]] inline glm::vec4 ProductColumn(const glm::mat4& m, const glm::vec4& c) {
    const Lanes r = Column(m, 0) * c.x + Column(m, 1) * c.y + Column(m, 2) * c.z + Column(m, 3) * c.w;
    return {r[0], r[1], r[2], r[3]};
}
}  // namespace

float Transform::WrapDegreesByRemainder(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle

    const glm::vec3 worldPos = position();
    const float worldRot = worldRotationZ();
    const glm::vec3 worldScale = lossyScale();

    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);

    if (worldPositionStays) {
        const float parentRot = parent_ ? parent_->worldRotationZ() : 0.0f;
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        localEulerAngles.z = worldRot - parentRot;
        localScale = {SafeDiv(worldScale.x, parentScale.x), SafeDiv(worldScale.y, parentScale.y),
                      SafeDiv(worldScale.z, parentScale.z)};
        SetPosition(worldPos);
    }
    gameObject_->OnParentChanged();
}

glm::vec3 Transform::localEulerAnglesWrapped() const {
    return {WrapDegrees(localEulerAngles.x), WrapDegrees(localEulerAngles.y),
            WrapDegrees(localEulerAngles.z)};
}

const glm::mat4& Transform::RotationScaleColumns() const {
    const RotationScaleKey key{localScale, localEulerAngles.z};
    if (!rotationScaleKnown_ || std::memcmp(&key, &rotationScaleKey_, sizeof key) != 0) {
        float c = 1.0f, s = 0.0f;
        SinCos(glm::radians(localEulerAngles.z), c, s);
        RotationScaleInto(c, s, localScale, local_);
        rotationScaleKey_ = key;
        rotationScaleKnown_ = true;
        placementKnown_ = false;
        ++localVersion_;
    }
    return local_;
}

const glm::mat4& Transform::LocalMatrix() const {
    RotationScaleColumns();
    if (!translationKnown_ || std::memcmp(&localPosition, &translationKey_, sizeof translationKey_) != 0) {
        local_[3] = TranslationColumn(localPosition);
        translationKey_ = localPosition;
        translationKnown_ = true;
        placementKnown_ = false;
        ++localVersion_;
    }
    return local_;
}

void Transform::NewSinCos(float radians) const {
    cos_ = std::cos(radians);
    sin_ = std::sin(radians);
    sinCosOf_ = radians;
}

const glm::mat4& Transform::InverseOf(const glm::mat4& m) const {
    if (!inverseKnown_ || std::memcmp(&m, &inverseOf_, sizeof m) != 0) {
        inverse_ = glm::inverse(m);
        inverseOf_ = m;
        inverseKnown_ = true;
        inverseIsOfLocal_ = false;
        placementKnown_ = false;
    }
    return inverse_;
}

const glm::mat4& Transform::InverseWorldMatrix() const {
    if (parent_) return InverseOf(localToWorldMatrix());
    const glm::mat4& local = LocalMatrix();
    if (inverseKnown_ && inverseIsOfLocal_ && inverseVersion_ == localVersion_) return inverse_;
    InverseOf(local);
    inverseIsOfLocal_ = true;
    inverseVersion_ = localVersion_;
    return inverse_;
}

void Transform::KnowPlacement() const {
    // Both matrices as a child's world reading would have them made: the inverse is a root's.
    LocalMatrix();
    InverseOf(local_);
    inverseIsOfLocal_ = true;
    inverseVersion_ = localVersion_;
    placementKey_ = {localPosition, localEulerAngles, localScale};
    uprightRoot_ = Upright();
    KnowShifts();
    placementKnown_ = true;
}

void Transform::KnowShifts() const {
    const auto bitsOf = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    constexpr std::uint32_t kMinusZero = 0x80000000u;
    // Columns 0 to 2 the identity's, with zeros of either sign; the shift finite, and forward not -0
    // (see ShiftedExactly). The rows past the third never reach a position.
    const auto shiftsOnly = [&](const glm::mat4& m, bool forward) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r) {
                const std::uint32_t b = bitsOf(m[c][r]);
                if (c == 3) {
                    if (!std::isfinite(m[c][r]) || (forward && b == kMinusZero)) return false;
                } else if (c == r ? b != bitsOf(1.0f) : (b & ~kMinusZero) != 0) {
                    return false;
                }
            }
        return true;
    };
    shiftOnly_ = shiftsOnly(local_, true) && shiftsOnly(inverse_, false);
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition;
    // A root's world matrix is its local one: read in place rather than copied.
    if (!parent_->parent_) {
        return Apply(parent_->RootMatrix(), localPosition);
    }
    return Apply(parent_->localToWorldMatrix(), localPosition);
}

void Transform::SetPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    if (!parent_->parent_) {
        const Transform& root = *parent_;
        if (!root.PlacementCurrent()) root.KnowPlacement();
        localPosition = Apply(root.inverse_, world);
        return;
    }
    localPosition = Apply(parent_->InverseWorldMatrix(), world);
}

glm::vec3 Transform::eulerAngles() const {
    return {WrapDegrees(localEulerAngles.x), WrapDegrees(localEulerAngles.y), WrapDegrees(worldRotationZ())};
}

void Transform::SetEulerAngles(const glm::vec3& world) {
    const float parentRot = parent_ ? parent_->worldRotationZ() : 0.0f;
    localEulerAngles = {world.x, world.y, world.z - parentRot};
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale;
    return s;
}

// An axis is one column of the world matrix: carried up the chain alone rather than as a whole
// product, with the same sums, so it comes out as the full matrix would give it (but for the sign
// of a zero component, which the whole product's zero terms may flip).
glm::vec3 Transform::Axis(int column, const glm::vec3& fallback) const {
    glm::vec4 v4 = RotationScaleColumns()[column];
    for (const Transform* p = parent_; p; p = p->parent_) v4 = ProductColumn(p->LocalMatrix(), v4);
    const glm::vec3 v(v4);
    const float len = glm::length(v);
    return len > 0.0f ? v / len : fallback;
}

glm::vec3 Transform::right() const {
    // Asked every frame by a fish that mostly swims straight: remembered for the inputs it comes
    // from, its own rotation and scale and, under a root, the root's local values.
    if (parent_ && parent_->parent_) return Axis(0, glm::vec3(1, 0, 0));
    RightKey key;
    key.scale = localScale;
    key.rotationZ = localEulerAngles.z;
    key.hasParent = parent_ ? 1u : 0u;
    if (parent_) {
        key.parentPosition = parent_->localPosition;
        key.parentScale = parent_->localScale;
        key.parentRotationZ = parent_->localEulerAngles.z;
    }
    if (rightKnown_ && std::memcmp(&key, &rightKey_, sizeof key) == 0) return right_;
    // Axis(0) without the rest of this transform's matrix: a turning fish asks for its axis every
    // frame and nothing else of its rotation.
    float c = 1.0f, s = 0.0f;
    SinCos(glm::radians(localEulerAngles.z), c, s);
    glm::vec4 v4 = RotationScaleColumn(c, s, localScale, 0);
    if (parent_) v4 = ProductColumn(parent_->RootMatrix(), v4);
    const glm::vec3 v(v4);
    const float len = glm::length(v);
    right_ = len > 0.0f ? v / len : glm::vec3(1, 0, 0);
    rightKey_ = key;
    rightKnown_ = true;
    return right_;
}

glm::vec3 Transform::up() const {
    return Axis(1, glm::vec3(0, 1, 0));
}

void Transform::StepThroughRootMatrices(const Transform& root, const Lanes& step) {
    const Lanes world = ApplyLanes(root.local_, localPosition.x, localPosition.y, localPosition.z) + step;
    const Lanes local = ApplyLanes(root.inverse_, world[0], world[1], world[2]);
    localPosition = {local[0], local[1], local[2]};
}

void Transform::TranslateElsewhere(const glm::vec3& delta, bool inWorldSpace) {
    if (inWorldSpace) {
        SetPosition(position() + delta);
        return;
    }
    // Along the object's own axes, as its rotation (not its scale) points them.
    const float r = glm::radians(worldRotationZ());
    float c = 1.0f, s = 0.0f;
    SinCos(r, c, s);
    const glm::vec3 worldDelta{delta.x * c - delta.y * s, delta.x * s + delta.y * c, delta.z};
    // SetPosition(position() + worldDelta), with the parent's matrices looked up once.
    if (!parent_) {
        localPosition = localPosition + worldDelta;
    } else {
        SetPosition(position() + worldDelta);
    }
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return Apply(localToWorldMatrix(), local);
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return Apply(InverseWorldMatrix(), world);
}

}  // namespace engine
