// Rigid bodies: kinematic ones stay where their transform puts them; simulated ones move under
// impulse, gravity and damping and their transforms follow after each step.

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestAllocations.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::GameObject;
using engine::physics::BoxCollider;
using engine::physics::CircleCollider;
using engine::physics::Rigidbody;

/// Counts the contacts its object hears, by the other side's tag.
class Listener : public engine::Cloneable<Listener> {
public:
    // Tags in the order the contacts began. A repeated contact adds a second entry, so comparing
    // with a one-element vector also proves it was heard once.
    std::vector<std::string> heard;
    const char* TypeName() const override { return "Listener"; }
    void OnTriggerEnter(engine::Collider& other) override { heard.push_back(other.gameObject()->tag); }
};

class PhysicsBodyTest : public ::testing::Test {
protected:
    engine::Engine engine{true, 1};
    // A pointer, not a reference, because the gravity test points it at a new scene for each case.
    // It needs engine constructed first.
    engine::Scene* scene = &engine.NewScene("physics");

    // Makes an object in whatever scene the member points to now, with its position set before the
    // Rigidbody is added. The returned pointer is for the test to adjust before the first Run.
    Rigidbody* Body(const std::string& name, glm::vec2 at, bool kinematic) {
        GameObject* obj = scene->CreateObject(name);
        obj->transform()->localPosition = {at, 0.0f};
        auto* rb = obj->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        return rb;
    }
    /// Runs `seconds` of scaled time in fixed steps, through the frame.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest step. With steps of 0.02, one second is 50 steps; plain
        // truncation could give 49 if the float quotient fell just short.
        const int steps = static_cast<int>(seconds / engine.time.fixedDeltaTime + 0.5f);
        for (int i = 0; i < steps; ++i) engine.RunFrame(engine.time.fixedDeltaTime);
    }
    // World position with z dropped, so it also holds for objects that have a parent.
    static glm::vec2 Where(const Rigidbody* rb) { return glm::vec2(rb->transform()->position()); }
};

TEST_F(PhysicsBodyTest, AnImpulseChangesVelocityByItsMassAndTheTransformFollows) {
    Rigidbody* harpoon = Body("harpoon", {1, 2}, false);
    harpoon->mass = 2.0f;
    // Velocity changes at once, before any step, by impulse over mass: (4, -2) / 2 = (2, -1). Mass
    // must therefore be set first.
    harpoon->AddImpulse({4, -2});
    EXPECT_FLOAT_EQ(harpoon->velocity.x, 2.0f);
    EXPECT_FLOAT_EQ(harpoon->velocity.y, -1.0f);
    Run(1.0f);
    // One second at (2, -1) from (1, 2) ends at (3, 1).
    EXPECT_NEAR(Where(harpoon).x, 3.0f, 1e-3);
    EXPECT_NEAR(Where(harpoon).y, 1.0f, 1e-3);
    EXPECT_NEAR(harpoon->velocity.x, 2.0f, 1e-4) << "no damping, no gravity: velocity holds";

    Rigidbody* fish = Body("fish", {0, 0}, true);
    fish->AddImpulse({10, 0});  // a kinematic body has no momentum to change
    EXPECT_EQ(fish->velocity, glm::vec2(0.0f));
}

// One row of the motion table; the tolerance applies to velocity and position alike.
struct MotionCase {
    const char* name;
    float gravityScale, linearDamping;
    glm::vec2 startVelocity;
    glm::vec2 expectVelocity, expectPosition;  // after one second from the origin
    float tolerance;
};

TEST_F(PhysicsBodyTest, GravityScaleAndDampingShapeTheMotion) {
    // Box2D integrates velocity first, so one second at 50 steps falls 9.81 * 0.02^2 * (50 * 51 / 2).
    const float fall = 9.81f * 0.0004f * 1275.0f;
    // Damping of 1/s keeps 1 / (1 + 0.02) of the velocity each step.
    const float k = 1.0f / 1.02f;
    // About 0.37 of the starting speed is left after 50 steps.
    const float kept = std::pow(k, 50.0f);
    // Distance is the sum of 50 steps of 0.02 s at speeds 10k, 10k^2 and so on to 10k^50, written
    // as a geometric series. It starts at k, not 1, since damping acts before the move. The result
    // is about 6.29.
    const float glide = 10.0f * 0.02f * k * (1.0f - kept) / (1.0f - k);
    const MotionCase cases[] = {
        {"falls under full gravity", 1.0f, 0.0f, {0, 0}, {0, -9.81f}, {0, -fall}, 0.02f},
        {"half gravity falls half as far", 0.5f, 0.0f, {0, 0}, {0, -4.905f}, {0, -fall / 2}, 0.02f},
        {"no gravity by default: drifts straight", 0.0f, 0.0f, {3, 1}, {3, 1}, {3, 1}, 1e-3f},
        {"damping slows it", 0.0f, 1.0f, {10, 0}, {10 * kept, 0}, {glide, 0}, 0.01f},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Body reads this member, so it must be replaced before the call for each case to start in
        // its own scene.
        scene = &engine.NewScene("physics");
        Rigidbody* rb = Body("bait", {0, 0}, false);
        rb->gravityScale = c.gravityScale;
        rb->linearDamping = c.linearDamping;
        rb->velocity = c.startVelocity;
        Run(1.0f);
        EXPECT_NEAR(rb->velocity.x, c.expectVelocity.x, c.tolerance);
        EXPECT_NEAR(rb->velocity.y, c.expectVelocity.y, c.tolerance);
        EXPECT_NEAR(Where(rb).x, c.expectPosition.x, c.tolerance);
        EXPECT_NEAR(Where(rb).y, c.expectPosition.y, c.tolerance);
    }
}

TEST_F(PhysicsBodyTest, KinematicBodiesGoWhereTheirTransformSaysAndNowhereElse) {
    Rigidbody* harpoon = Body("harpoon", {0, 0}, true);
    harpoon->gravityScale = 1.0f;
    harpoon->velocity = {5, 0};
    Run(0.5f);
    EXPECT_EQ(Where(harpoon), glm::vec2(0.0f)) << "velocity and gravity do not move a kinematic body";

    // Knocked away: the world takes over from where it is, then hands it back.
    harpoon->transform()->localPosition = {2, 0, 0};
    // Switching after the transform was moved makes (2, 0) the starting point of the simulated
    // motion.
    harpoon->SetKinematic(false);
    harpoon->velocity = {0, 4};
    // Full gravity was set above; without this reset the rise would not be the plain 4 * 0.5 = 2
    // expected below.
    harpoon->gravityScale = 0.0f;
    Run(0.5f);
    EXPECT_NEAR(Where(harpoon).x, 2.0f, 1e-3);
    EXPECT_NEAR(Where(harpoon).y, 2.0f, 1e-3);
    harpoon->SetKinematic(true);
    const glm::vec2 held = Where(harpoon);
    Run(0.5f);
    // Exact equality, although the body was moving at 4 units a second when it turned kinematic:
    // any leftover motion would show.
    EXPECT_EQ(Where(harpoon), held);

    // A module that joins bodies (the rope) asks for the Box2D body: it follows the transform.
    Rigidbody* boat = Body("boat", {0, 0}, true);
    // The body exists as soon as the component is added, before any step has run.
    ASSERT_NE(boat->body(), nullptr);
    boat->transform()->localPosition = {-3, 1, 0};
    // A single step is enough to carry the new transform position to the Box2D body.
    Run(0.02f);
    EXPECT_FLOAT_EQ(boat->body()->GetPosition().x, -3.0f);
    EXPECT_FLOAT_EQ(boat->body()->GetPosition().y, 1.0f);
}

TEST_F(PhysicsBodyTest, MovingASimulatedBodysTransformPutsItThere) {
    Rigidbody* bait = Body("bait", {0, 0}, false);
    bait->velocity = {1, 0};
    Run(0.2f);
    // Written between steps while the body moves at 1 unit a second. The velocity survives the
    // move, so one more second gives x = 10 + 1 = 11.
    bait->transform()->localPosition = {10, 5, 0};
    Run(1.0f);
    EXPECT_NEAR(Where(bait).x, 11.0f, 1e-3) << "it carries on from where it was put";
    EXPECT_NEAR(Where(bait).y, 5.0f, 1e-3);
}

TEST_F(PhysicsBodyTest, AngularVelocityTurnsTheTransform) {
    Rigidbody* harpoon = Body("harpoon", {0, 0}, false);
    harpoon->transform()->localEulerAngles.z = 30.0f;
    // In degrees per second, though Box2D itself works in radians: 30 + 90 * 1 = 120 after one
    // second.
    harpoon->angularVelocity = 90.0f;
    Run(1.0f);
    EXPECT_NEAR(harpoon->transform()->eulerAngles().z, 120.0f, 0.05);
    EXPECT_NEAR(harpoon->angularVelocity, 90.0f, 1e-3);
}

TEST_F(PhysicsBodyTest, AFallingBaitWithAChildColliderMeetsTheSurfaceOnce) {
    Rigidbody* bait = Body("bait", {0, 3}, false);
    bait->gravityScale = 1.0f;
    GameObject* hook = scene->CreateObject("hook", bait->gameObject());
    hook->transform()->localPosition = {0, -0.5f, 0};  // the collider hangs below the body
    hook->tag = "BAIT";
    hook->AddComponent<CircleCollider>()->radius = 0.2f;
    // Listens on the hook, which has the collider, and not on the bait, which has the body.
    auto* hookHears = hook->AddComponent<Listener>();

    GameObject* surface = scene->CreateObject("surface");
    surface->tag = "SURFACE";
    surface->transform()->localPosition = {0, -0.5f, 0};
    surface->AddComponent<BoxCollider>()->size = {40, 1};  // the top of the water at y = 0
    auto* surfaceHears = surface->AddComponent<Listener>();

    const float before = Where(bait).y;
    // In 25 steps the fall is 9.81 * 0.0004 * 325, about 1.28. The hook's lowest point starts at 3
    // - 0.5 - 0.2 = 2.3, so it is then near 1.02.
    Run(0.5f);
    EXPECT_TRUE(hookHears->heard.empty()) << "after half a second the hook is still above the water";
    EXPECT_LT(Where(bait).y, before);
    EXPECT_NEAR(hook->transform()->position().y, Where(bait).y - 0.5f, 1e-4) << "the child follows";
    // After 75 steps in all the hook has fallen about 11 units, right through the surface. Both
    // colliders are left as triggers, so nothing stops it, and the exact lists below also rule out
    // a second report.
    Run(1.0f);
    EXPECT_EQ(hookHears->heard, std::vector<std::string>{"SURFACE"});
    EXPECT_EQ(surfaceHears->heard, std::vector<std::string>{"BAIT"});
}

TEST_F(PhysicsBodyTest, SolidCollidersStopASimulatedBodyOnAStaticFloor) {
    Rigidbody* bait = Body("bait", {0, 2}, false);
    bait->gravityScale = 1.0f;
    // Colliders are triggers unless told otherwise, so both this one and the floor's have to be
    // made solid for the bait to be stopped.
    bait->gameObject()->AddComponent<CircleCollider>()->isTrigger = false;
    // It has no Rigidbody, which makes its collider static.
    GameObject* floor = scene->CreateObject("floor");
    auto* box = floor->AddComponent<BoxCollider>();
    box->size = {10, 1};
    box->isTrigger = false;
    Run(2.0f);
    // Floor top at 0.5 plus the circle's default radius of 0.5 puts the centre at 1.
    EXPECT_NEAR(Where(bait).y, 0.5f + 0.5f, 0.05) << "rests on the floor's top at y = 0.5";
    EXPECT_NEAR(bait->velocity.y, 0.0f, 0.05);
}

TEST_F(PhysicsBodyTest, AStaticFloorMovedWhileNothingIsSimulatedIsWhereABodyLaterLands) {
    // While no body is simulated the step takes each collider once, solids and triggers together;
    // the floor must still be made and moved there, and a trigger on the way still heard.
    Rigidbody* bait = Body("bait", {0, 2}, true);
    bait->gravityScale = 1.0f;
    bait->gameObject()->AddComponent<CircleCollider>()->isTrigger = false;
    auto* heard = bait->gameObject()->AddComponent<Listener>();
    GameObject* floor = scene->CreateObject("floor");
    auto* box = floor->AddComponent<BoxCollider>();
    box->size = {10, 1};
    box->isTrigger = false;
    GameObject* marker = scene->CreateObject("marker");
    marker->tag = "MARKER";
    marker->transform()->localPosition = {0, -1, 0};
    marker->AddComponent<CircleCollider>()->radius = 0.2f;
    Run(0.2f);
    // The top drops from 0.5 to -2.5. Had the physics side kept the old place, the bait would stop
    // at y = 1 and not reach the marker at -1.
    floor->transform()->localPosition = {0, -3, 0};
    Run(0.2f);
    EXPECT_TRUE(heard->heard.empty());
    // Written straight to the field, without SetKinematic; the following steps must notice the
    // change themselves.
    bait->isKinematic = false;
    Run(2.0f);
    EXPECT_NEAR(Where(bait).y, -3.0f + 0.5f + 0.5f, 0.05) << "rests on the floor where it was moved";
    // The solid floor it lands on is absent from the list, since only trigger contacts are heard.
    EXPECT_EQ(heard->heard, std::vector<std::string>{"MARKER"}) << "the trigger it fell through, once";
}

TEST_F(PhysicsBodyTest, DisablingTheRigidbodyLeavesItsColliderStatic) {
    Rigidbody* bait = Body("bait", {0, 0}, false);
    bait->velocity = {0, -1};
    bait->gameObject()->AddComponent<CircleCollider>();
    Run(0.2f);
    bait->SetEnabled(false);
    // The body goes at once, without waiting for a step, so a pointer from body() must not be kept
    // across a disable.
    EXPECT_EQ(bait->body(), nullptr);
    EXPECT_EQ(engine.physics.RigidbodyCount(), 0);
    const glm::vec2 held = Where(bait);
    Run(0.5f);
    EXPECT_EQ(Where(bait), held);
    EXPECT_EQ(engine.physics.ColliderCount(), 1) << "its collider stays, as a static one";
    bait->SetEnabled(true);
    EXPECT_NE(bait->body(), nullptr);
    Run(0.5f);
    // Gravity is off by default and nothing pushes the bait again, so moving down shows that its
    // velocity of -1 outlasted the disabled time.
    EXPECT_LT(Where(bait).y, held.y) << "simulated again, from where it was";
}

TEST_F(PhysicsBodyTest, TheFirstBodyAndRopeJointMadeInPlayTakeNothingFromTheHeap) {
    // The harpoon first held on its line: a body for it, a kinematic anchor and the distance joint.
    b2World& world = engine.physics.box2d();
    b2Body* harpoon = nullptr;
    b2Body* anchor = nullptr;
    b2Joint* line = nullptr;
    // Only the creation calls are counted. The pointers are declared outside for the checks below,
    // while the world owns the bodies and the joint.
    const long long n = test_allocations::AllocationsDuring([&] {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        harpoon = world.CreateBody(&def);
        // The definition is reused with only its type changed, so both bodies start at the origin.
        def.type = b2_kinematicBody;
        anchor = world.CreateBody(&def);
        b2DistanceJointDef joint;
        joint.bodyA = anchor;
        joint.bodyB = harpoon;
        line = world.CreateJoint(&joint);
    });
    // A control: one certain allocation that a working counter must see. The volatile pointer and
    // the direct call to operator new keep it from being optimised away.
    const long long probe = test_allocations::AllocationsDuring([] {
        static void* volatile sink = nullptr;
        sink = ::operator new(16);
        ::operator delete(sink);
    });
    // A zero here means the counter sees nothing, so n == 0 would prove nothing. The skip leaves
    // the test, so the checks after it do not run either.
    if (probe == 0) GTEST_SKIP() << "allocations cannot be counted in this build";
    EXPECT_EQ(n, 0);
    EXPECT_EQ(world.GetBodyCount(), 2) << "the world starts with no body of its own";
    EXPECT_EQ(world.GetJointCount(), 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetBodyB(), harpoon);
}

}  // namespace
