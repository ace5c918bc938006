#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
glm::mat4 MakeLocalMatrix(const glm::vec3& pos, float rotZDegrees, const glm::vec3& scale) {
    glm::mat4 m(1.0f);
    m = glm::translate(m, pos);
    m = glm::rotate(m, glm::radians(rotZDegrees), glm::vec3(0, 0, 1));
    m = glm::scale(m, scale);
    return m;
}

float SafeDiv(float a, float b) {
    return std::fabs(b) < 1e-12f ? a : a / b;
}

/// Column `c` of m * (a matrix whose same column is c), summed in the order glm's matrix product
/// sums it (glm's matrix-vector product pairs the terms differently, so it would round otherwise).
glm::vec4 ProductColumn(const glm::mat4& m, const glm::vec4& c) {
    return m[0] * c.x + m[1] * c.y + m[2] * c.z + m[3] * c.w;
}
}  // namespace

float Transform::WrapDegrees(float degrees) {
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

const glm::mat4& Transform::LocalMatrix() const {
    const LocalKey key{localPosition, localScale, localEulerAngles.z};
    if (!localKnown_ || std::memcmp(&key, &localKey_, sizeof key) != 0) {
        local_ = MakeLocalMatrix(localPosition, localEulerAngles.z, localScale);
        localKey_ = key;
        localKnown_ = true;
    }
    return local_;
}

void Transform::SinCos(float radians, float& c, float& s) const {
    // Compared by value: +0 and -0 have one cosine, but their sines differ in sign.
    if (radians != sinCosOf_ || std::signbit(radians) != std::signbit(sinCosOf_)) {
        cos_ = std::cos(radians);
        sin_ = std::sin(radians);
        sinCosOf_ = radians;
    }
    c = cos_;
    s = sin_;
}

const glm::mat4& Transform::InverseOf(const glm::mat4& m) const {
    if (!inverseKnown_ || std::memcmp(&m, &inverseOf_, sizeof m) != 0) {
        inverse_ = glm::inverse(m);
        inverseOf_ = m;
        inverseKnown_ = true;
    }
    return inverse_;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition;
    return glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    localPosition = glm::vec3(parent_->InverseOf(parent_->localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

float Transform::worldRotationZ() const {
    float z = 0.0f;
    for (const Transform* t = this; t; t = t->parent_) z += t->localEulerAngles.z;
    return z;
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
glm::vec3 Transform::right() const {
    glm::vec4 column = LocalMatrix()[0];
    for (const Transform* p = parent_; p; p = p->parent_) column = ProductColumn(p->LocalMatrix(), column);
    const glm::vec3 v(column);
    const float len = glm::length(v);
    return len > 0.0f ? v / len : glm::vec3(1, 0, 0);
}

glm::vec3 Transform::up() const {
    glm::vec4 column = LocalMatrix()[1];
    for (const Transform* p = parent_; p; p = p->parent_) column = ProductColumn(p->LocalMatrix(), column);
    const glm::vec3 v(column);
    const float len = glm::length(v);
    return len > 0.0f ? v / len : glm::vec3(0, 1, 0);
}

void Transform::Translate(const glm::vec3& delta, bool inWorldSpace) {
    if (inWorldSpace) {
        SetPosition(position() + delta);
        return;
    }
    // Along the object's own axes, as its rotation (not its scale) points them.
    const float r = glm::radians(worldRotationZ());
    float c = 1.0f, s = 0.0f;
    SinCos(r, c, s);
    const glm::vec3 worldDelta{delta.x * c - delta.y * s, delta.x * s + delta.y * c, delta.z};
    SetPosition(position() + worldDelta);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(InverseOf(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace engine
