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

glm::vec3 Transform::right() const {
    const glm::vec3 v = glm::vec3(localToWorldMatrix() * glm::vec4(1, 0, 0, 0));
    const float len = glm::length(v);
    return len > 0.0f ? v / len : glm::vec3(1, 0, 0);
}

glm::vec3 Transform::up() const {
    const glm::vec3 v = glm::vec3(localToWorldMatrix() * glm::vec4(0, 1, 0, 0));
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
    const glm::vec3 worldDelta{delta.x * std::cos(r) - delta.y * std::sin(r),
                               delta.x * std::sin(r) + delta.y * std::cos(r), delta.z};
    SetPosition(position() + worldDelta);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(InverseOf(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace engine
