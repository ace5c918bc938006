/*
 * Enabling registers the body with the engine's physics world, disabling or destruction removes
 * it, and link_.world, null while unregistered, guards removal and look-up.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

Rigidbody::~Rigidbody() {
    if (link_.world) link_.world->Unregister(*this);
}

void Rigidbody::AddImpulse(glm::vec2 impulse) {
    if (isKinematic) return;
    // The floor keeps a zero mass from dividing by zero: impulse 2 at mass 0 adds 2000.
    velocity += impulse / std::max(mass, PhysicsWorld::kMinMass);
}

b2Body* Rigidbody::body() const {
    return link_.world ? link_.world->BodyOf(*this) : nullptr;
}

void Rigidbody::OnEnable() {
    engine().physics.Register(*this);
}

void Rigidbody::OnDisable() {
    if (link_.world) link_.world->Unregister(*this);
}

}  // namespace engine::physics
