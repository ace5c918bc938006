#pragma once
// Makes an object a body of the physics world. Colliders on this object and on its descendants
// (down to the next Rigidbody) move with it; colliders with no Rigidbody above them are static.
//
// Kinematic bodies (the default: fish, a harpoon in flight) are driven by their transform: the
// world reads the transform every fixed step and never writes it. Simulated bodies (a knocked
// harpoon, a dropped bait) are moved by the world: velocity, gravity and damping act on them and
// the result is written back to the transform after each step.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

class b2Body;

namespace engine::physics {

class PhysicsWorld;

class Rigidbody : public Cloneable<Rigidbody> {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other) = default;
    ~Rigidbody() override;

    const char* TypeName() const override { return "Rigidbody"; }

    /// Driven by the transform (true, the default) or simulated (false). May change at any time;
    /// a body that becomes simulated starts from its transform with `velocity`.
    bool isKinematic = true;
    /// World units (metres) per second; read and written by the world while simulated, ignored
    /// while kinematic. Default 0.
    glm::vec2 velocity{0.0f};
    /// Degrees per second about z while simulated (positive turns counter-clockwise). Default 0.
    float angularVelocity = 0.0f;
    /// Multiplies the world's gravity while simulated. Default 0 (no gravity).
    float gravityScale = 0.0f;
    /// Mass units (kg); only impulses see it. Default 1; values below 1e-3 count as 1e-3.
    float mass = 1.0f;
    /// Fraction of velocity lost per second while simulated (Box2D's linear damping). Default 0;
    /// negative values count as 0.
    float linearDamping = 0.0f;

    /// Same as writing `isKinematic`; kept as an operation for game code that reads like one.
    void SetKinematic(bool kinematic) { isKinematic = kinematic; }
    /// Changes `velocity` at once by impulse / mass (impulse in mass units x world units/s).
    /// Ignored while kinematic, as a body driven by its transform has no momentum to change.
    void AddImpulse(glm::vec2 impulse);

    /// The Box2D body behind this component while it is active and enabled, else nullptr. For
    /// engine modules that build on Box2D directly (joints); the body must not be destroyed.
    b2Body* body() const;

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;

    /// The world's bookkeeping for this component. A copy (a cloned template) starts unregistered.
    struct Link {
        PhysicsWorld* world = nullptr;  ///< set while registered (active and enabled)
        int slot = -1;                  ///< index of this body in the world's tables
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
        void Clear() {
            world = nullptr;
            slot = -1;
        }
    };
    Link link_;
};

}  // namespace engine::physics
