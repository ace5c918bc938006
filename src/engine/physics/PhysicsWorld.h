#pragma once
// The physics world: Box2D 2.4 behind the engine's Rigidbody and Collider components, stepped at
// the fixed step (frame step 2) in scaled time. World units are metres.
//
// Design notes.
// - Trigger contacts are found by our own pass with Box2D's broad-phase rules (its fat bounds and
//   proxy ids, in TriggerBroadPhase, over packed lists of proxies by category bit rather than a
//   tree) and its exact overlap test (b2TestOverlap), with a table of near pairs that remembers
//   which ones touch. Only shapes that left their fat bounds (or were placed or changed) are looked
//   up, and only when a shape of a category their mask meets is near, against the lists of those
//   categories only, so a fish among fish that ignore it costs a few box tests, and a shape that
//   keeps still costs no look-up at all. Every collider is a proxy placed from its transform after the step,
//   moved with its motion as the prediction, so a fish's bounds are rebuilt every few steps rather than every
//   step. Pairs need a Rigidbody on at least one side (two static things cannot begin to overlap), never two
//   colliders of one body, and at least one trigger; category and mask bits can leave pairs out before any
//   shape is tested. Rejected, after measuring it: every Rigidbody as a Box2D dynamic sensor body placed with
//   SetTransform (Box2D 2.4 only makes contacts where one side is dynamic). With 2,000 fish that
//   cost about 1.9 ms per step before a single contact: the solver makes an island, with its
//   timers, for every awake body, and SetTransform gives the tree no motion to predict, so most
//   proxies were reinserted every step. Box2D kinematic bodies were no way out either, as two of
//   them never make a contact, and a flying harpoon and a fish are both driven by their transforms.
// - The Box2D world itself holds only what it simulates: bodies of simulated Rigidbodies (a
//   knocked harpoon, a dropped bait), their solid colliders and static solid colliders, and a
//   kinematic body for any Rigidbody whose body() is asked for (the rope's joints). Simulated
//   bodies are written back to their transforms after the world's step, before triggers are
//   placed, so their contacts are found in the same step. Sleeping is off: a body placed by its
//   transform never wakes itself.
// - Solid fixtures are rewritten in place when a transform's scale changes, so Box2D keeps their
//   contacts and warm starts.
// - Trigger pairs that began are collected after the world's step and only then delivered as
//   OnTriggerEnter to both objects, so no game code runs while Box2D is stepping. Pairs whose
//   bounds began to overlap in one step are taken in descending order of their proxy ids, so
//   contacts that begin together come the later-placed shape first (a shield plate before its
//   fish), whatever order the colliders are kept in. Handlers may
//   deactivate objects or disable colliders: such a collider leaves the pending pairs at once,
//   so nothing is delivered to or about it afterwards.
// - Registration follows activation: OnEnable registers a component, OnDisable (or destruction)
//   removes it with its proxy and fixture, and its pairs go stale by the proxy's generation, so a
//   collider brought back from a pool starts with no contacts. Proxies and fixtures are made at
//   the next step, from the transform as it is then.
// - Tables are reserved up front and reused; Box2D's tree and small-block allocator recycle their
//   memory, so a running world allocates nothing per step.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/FrameSystem.h"

class b2World;
class b2Body;

namespace engine {
class Collider;
}  // namespace engine

namespace engine::physics {

class Rigidbody;

class PhysicsWorld final : public FrameSystem {
public:
    /// Mass below which a Rigidbody's `mass` is not taken at its word (mass units).
    static constexpr float kMinMass = 1e-3f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World units per second squared, scaled by each simulated body's gravityScale. Default 9.81
    /// downwards.
    glm::vec2 gravity{0.0f, -9.81f};
    /// Box2D solver iterations per step (only simulated bodies with solid colliders use them).
    int velocityIterations = 8;
    int positionIterations = 3;

    /// One step of `dt` scaled seconds: colliders follow their transforms, the world steps,
    /// simulated bodies write back, trigger contacts are delivered. `dt` <= 0 delivers nothing.
    void FixedStep(float dt) override;

    /// Colliders in the world (enabled, on active objects).
    int ColliderCount() const;
    /// Rigidbodies in the world (enabled, on active objects).
    int RigidbodyCount() const;
    /// Pairs of colliders whose enlarged bounds overlap, touching or not.
    int ContactCount() const;
    /// Trigger contacts that began in the last step.
    int LastStepTriggerCount() const;
    /// Broad-phase look-ups in the last step: shapes that moved out of their fat bounds (or were
    /// placed or changed) and could pair with something near them. Shapes that keep still, and
    /// moving ones whose mask meets nothing near, make none.
    int LastStepQueryCount() const;

    /// The Box2D world, for engine modules that build on it (joints). Never step it, destroy only
    /// the bodies and joints you made, and leave the user data of any fixture you make at 0.
    b2World& box2d();

private:
    friend class engine::Collider;
    friend class Rigidbody;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& rigidbody);
    void Unregister(Rigidbody& rigidbody);
    b2Body* BodyOf(const Rigidbody& rigidbody) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
