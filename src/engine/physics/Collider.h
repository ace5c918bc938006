#pragma once
// A shape on a scene object that the physics world tests for overlaps. The shape follows the
// object's world placement every fixed step: position, z rotation and scale (a negative scale
// mirrors it). When two shapes begin to overlap and at least one of them is a trigger, every
// enabled component of each collider's own object gets OnTriggerEnter(the other collider), after
// the step. A disabled collider, or one on an inactive object, is left out and keeps no contact:
// enabling it again starts fresh, so an overlap it is placed into is reported anew.
//
// The scene's hooks name this type as engine::Collider (Component.h declares it there, so that the
// scene needs nothing of physics); physics code calls it engine::physics::Collider.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

namespace physics {
class PhysicsWorld;
}

class Collider : public Component {
public:
    /// Which concrete shape this is (CircleCollider, BoxCollider, CapsuleCollider).
    enum class Kind { Circle, Box, Capsule };

    Collider(const Collider& other) = default;
    ~Collider() override;

    /// Fixed by the concrete type at construction.
    Kind kind() const { return kind_; }

    /// Reports overlaps without pushing (true, the default). Two solid colliders report nothing
    /// to each other; they push each other only when each is on a simulated body or static.
    bool isTrigger = true;
    /// Centre of the shape in the object's local units (scaled and mirrored with the object).
    glm::vec2 offset{0.0f};
    /// The categories this collider belongs to, as bits (Box2D's filter rule). Default 0x0001.
    std::uint16_t categoryBits = 0x0001;
    /// The categories it meets; both sides must accept each other. Default 0xFFFF (all). Fish
    /// that need not see one another can leave their own bit out to save the world the work.
    std::uint16_t maskBits = 0xFFFF;

protected:
    explicit Collider(Kind kind) : kind_(kind) {}

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class physics::PhysicsWorld;

    /// The world's bookkeeping for this component. A copy (a cloned template) starts unregistered.
    struct Link {
        physics::PhysicsWorld* world = nullptr;  ///< set while registered (active and enabled)
        int slot = -1;                           ///< index of this collider in the world's tables
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
        void Clear() {
            world = nullptr;
            slot = -1;
        }
    };

    Kind kind_;
    Link link_;
};

namespace physics {
using Collider = engine::Collider;
}  // namespace physics

}  // namespace engine
