#pragma once
// Placement of a scene object: local position, rotation (euler degrees) and scale under a parent.
// The world is the plane z = 0 and headings turn about z only, so world composition uses the z
// rotation; x and y rotations are kept as local values for effects that tilt (a boat's wake).

#include <cstdint>
#include <glm/glm.hpp>

#include <vector>

namespace engine {

class GameObject;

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

    glm::vec3 localEulerAnglesWrapped() const;

    // World values.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    /// World euler angles: x and y are the local ones, z is the sum down the hierarchy, in [0, 360).
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& world);
    float worldRotationZ() const;  ///< unwrapped sum of z rotations, degrees
    glm::vec3 lossyScale() const;
    /// Local +x, +y of this object in world space (unit length, mirrored by negative scales).
    glm::vec3 right() const;
    glm::vec3 up() const;

    void Translate(const glm::vec3& delta, bool inWorldSpace = false);

    glm::mat4 localToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    bool IsChildOf(const Transform* ancestor) const;

    /// Wraps degrees into [0, 360).
    static float WrapDegrees(float degrees);

    /// std::cos and std::sin of `radians`, remembered for the last angle asked (the same bits as
    /// calling them): a heading read several times a frame is turned into them once.
    void SinCos(float radians, float& c, float& s) const;

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();
    /// The matrix of this transform's own local values (no parent).
    const glm::mat4& LocalMatrix() const;
    /// The inverse of `m`, remembered for the last `m` asked.
    const glm::mat4& InverseOf(const glm::mat4& m) const;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // Remembered results, so that a still parent (the pool's holders, under every fish) is not
    // rebuilt, nor its inverse taken, several times a frame for each child. Keyed by the exact bits
    // of their inputs, so a result read back is the one computing it would give. Rejected: caching
    // world matrices down the hierarchy, which would change the order of the products and with it
    // the rounding of every world position.
    struct LocalKey {
        glm::vec3 position{0.0f}, scale{0.0f};
        float rotationZ = 0.0f;
    };
    mutable LocalKey localKey_;
    mutable glm::mat4 local_{1.0f};
    mutable bool localKnown_ = false;
    mutable float sinCosOf_ = 0.0f;
    mutable float cos_ = 1.0f, sin_ = 0.0f;
    mutable glm::mat4 inverseOf_{1.0f};
    mutable glm::mat4 inverse_{1.0f};
    mutable bool inverseKnown_ = false;
};

}  // namespace engine
