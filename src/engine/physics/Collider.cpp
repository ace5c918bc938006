/*
 * Registers a collider with the engine's physics world on enable, and unregisters it on disable or
 * destruction while still linked.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
    if (link_.world) link_.world->Unregister(*this);
}

void Collider::OnEnable() {
    engine().physics.Register(*this);
}

void Collider::OnDisable() {
    if (link_.world) link_.world->Unregister(*this);
}

}  // namespace engine
