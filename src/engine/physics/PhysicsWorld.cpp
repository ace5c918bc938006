#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/ContactTable.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerBroadPhase.h"
#include "engine/scene/GameObject.h"

namespace engine::physics {

namespace {

using detail::Affine2;
using detail::BodyShape;
using detail::Pose;
using detail::TriggerContact;

/// Ancestors remembered per collider to tell, without looking at components, that the Rigidbody
/// it belongs to has not changed. Deeper hierarchies are looked up every step.
constexpr int kChainDepth = 8;

/// Sized for the sea (about 2,000 fish, some with a shield) so that filling it never reallocates.
constexpr std::size_t kReservedColliders = 4096;
constexpr std::size_t kReservedBodies = 4096;
constexpr std::size_t kReservedContacts = 8192;
constexpr std::size_t kReservedPairs = 1024;

/// A moved proxy is checked against the proxies of the categories its mask meets, one by one, when
/// they are at most this many; more, and it is looked up at once (the look-up walks the same lists,
/// so the check would only walk them twice).
constexpr std::size_t kMaxScannedProxies = 32;

/// The passes over the tables ask for the memory of the components a slot points to this many
/// slots ahead: in a sea too large for the caches,
/// each fish's components would otherwise be waited for one after the other.
constexpr std::size_t kPrefetchAhead = 16;
// The passes ask memory only for the lines of the fields they read: asking for whole objects kept
// the memory system busy with lines nobody read, and the lines that were read waited behind them.
/// What FollowSolids reads of a collider: its public fields and the concrete shape's after them.
inline void PrefetchCollider(const Collider* c) {
    // Less than a line from the first field to the shape's last: the line of each end.
    __builtin_prefetch(&c->isTrigger);
    __builtin_prefetch(reinterpret_cast<const char*>(c) + sizeof(Collider) + 15);
}
/// What the step reads of a transform: its local values and the parent link, within its first lines.
inline void PrefetchTransform(const Transform* t) {
    const char* at = reinterpret_cast<const char*>(t);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 64);
}

/// A jump longer than this in one step (metres) is a teleport, not motion the broad phase should
/// stretch its bounds ahead for.
constexpr float kMaxPredictedMove = 2.0f;

/// What the passes of every step read and write of a collider, packed and walked in order; what
/// only a contact, a change or a solid needs is in ColliderCold, at the same index. In a sea too
/// large for the caches the hot slots stream in behind each other, and the component itself is
/// read once a step (FollowSolids copies what the later passes need: no game code runs between).
struct ColliderSlot {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  ///< the collider's, which never changes
    Rigidbody* owner = nullptr;            ///< this step's nearest Rigidbody (nullptr: static)
    int ownerBody = -1;                    ///< the owner's body slot (valid with the owner)
    bool resolvedOnSelf = false;           ///< resolvedOwner is on the collider's own object
    // What a pass reads of a slot some slots ahead, to ask for what it points to, is above.
    b2Fixture* fixture = nullptr;  ///< solid side: a fixture in the Box2D world (see below)

    // Trigger side: a broad-phase proxy and the shape in world space.
    std::int32_t proxy = detail::TriggerBroadPhase::kNullProxy;

    // The component's fields as this step read them.
    std::uint16_t category = 0, mask = 0;
    bool isTrigger = true;
    detail::ShapeInputs shape;
    bool shapeChanged = true;  ///< `shape` differs from what worldShape was made from

    bool box2dShapeStale = true;
    // What the proxy's pairs were last looked for with: a change asks the broad phase to look again.
    bool pairedTrigger = false;
    std::uint16_t pairedCategory = 0, pairedMask = 0;
    Rigidbody* pairedOwner = nullptr;
    glm::vec2 placedAt{0.0f};  ///< the translation worldShape was made or moved to
    // worldShape's centre or vertices spanned, shifted with them: rounding to nearest keeps the
    // order of sums, so the least of the shifted points is the shifted least, to the bit.
    glm::vec2 coreLo{0.0f}, coreHi{0.0f};
    b2AABB bounds{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
    b2AABB fat{b2Vec2(0.0f, 0.0f),
               b2Vec2(0.0f, 0.0f)};  ///< the proxy's fat bounds, as the broad phase has them
    detail::ShapeKey worldKey;       ///< the linear part worldShape was made under
    BodyShape worldShape;

    // Owner lookup cache, valid while the rigidbody set (version) and the ancestors are unchanged.
    Rigidbody* resolvedOwner = nullptr;
    int chainLength = -1;  ///< -1: nothing cached
    std::uint64_t resolvedVersion = 0;
};

// FollowTriggers shifts the two corners of the core box as one run of four floats.
static_assert(offsetof(ColliderSlot, coreHi) == offsetof(ColliderSlot, coreLo) + sizeof(glm::vec2));

struct ColliderCold {
    const Transform* chain[kChainDepth] = {};  ///< the ancestors the owner was found through
    detail::LocalLinear local;  ///< the transform's own linear part, for a collider off its body's object

    b2CircleShape circle;  // the world shape in Box2D form, written only when Box2D must test it
    b2PolygonShape polygon;

    // Solid side, for solids on simulated bodies and static objects.
    b2Body* staticBody = nullptr;       ///< its own body when no Rigidbody is above it
    Rigidbody* fixtureOwner = nullptr;  ///< the Rigidbody whose body holds the fixture
    Pose staticPose;
    BodyShape bodyShape;  ///< what the fixture's shape holds, in its body's frame
};

struct BodySlot {
    Rigidbody* rigidbody = nullptr;
    const Transform* transform = nullptr;  ///< the Rigidbody's, which never changes
    b2Body* body = nullptr;                ///< made for simulated bodies, and for kinematic ones on request
    Affine2 world;                         ///< this step's reading of the transform
    detail::LocalLinear local;             ///< the transform's own linear part, as last made
    Pose pose;                             ///< this step's reading of the transform
    Pose agreed;                           ///< the transform's pose when Box2D last agreed with it
    bool hasAgreed = false;
    bool resync = false;        ///< a fixture changed: its broad-phase bounds need refreshing
    bool simulated = false;     ///< this step's mode
    float appliedMass = -1.0f;  ///< -1: Box2D's mass data needs setting
    float angleBeforeStep = 0.0f;
};

struct Pair {
    Collider* a;
    Collider* b;
};

b2Vec2 ToB2(glm::vec2 v) {
    return {v.x, v.y};
}

/// The box of a shape's centre (a circle) or its vertices (a quad), before its radius is added.
void CoreBox(const BodyShape& s, glm::vec2& lo, glm::vec2& hi) {
    if (s.circle) {
        lo = hi = s.centre;
        return;
    }
    lo = hi = s.vertices[0];
    for (const glm::vec2& v : s.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
}

}  // namespace

struct PhysicsWorld::Impl {
    b2World world{b2Vec2(0.0f, -9.81f)};
    detail::TriggerBroadPhase triggers;
    detail::ContactTable contacts{kReservedContacts};
    std::vector<std::uint32_t> proxyGeneration;  ///< by proxy id; bumped when a proxy is destroyed
    std::vector<ColliderSlot> colliders;
    std::vector<ColliderCold> cold;  ///< by the index of the collider's slot
    std::vector<BodySlot> bodies;
    std::vector<Pair> pairs;
    struct Refit {
        std::int32_t proxy;
        b2AABB fat;
    };
    std::vector<Refit> refits;    ///< FollowTriggers' proxies that left their bounds
    std::uint64_t version = 1;    ///< bumped whenever a Rigidbody joins or leaves
    std::size_t box2dBodies = 0;  ///< body slots with a Box2D body
    int lastStepTriggers = 0;
    b2Transform identity;

    Impl() {
        colliders.reserve(kReservedColliders);
        refits.reserve(kReservedColliders);
        cold.reserve(kReservedColliders);
        bodies.reserve(kReservedBodies);
        pairs.reserve(kReservedPairs);
        proxyGeneration.reserve(kReservedColliders * 2);
        world.SetAllowSleeping(false);
        identity.SetIdentity();
        WarmBlockAllocator();
    }

    /// Box2D's block allocator takes a 16 KB chunk from the heap the first time it hands out a block
    /// of a size, and keeps freed blocks on its lists. A body and a distance joint made and destroyed
    /// here leave those chunks in the world, so the first body and rope joint made in play (the
    /// harpoon held on its line) take nothing from the heap. Nothing else is left behind: no fixture,
    /// so no broad-phase proxy, and the body and joint lists are empty again.
    void WarmBlockAllocator() {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        b2Body* a = world.CreateBody(&def);
        b2Body* b = world.CreateBody(&def);
        b2DistanceJointDef joint;
        joint.bodyA = a;
        joint.bodyB = b;
        world.DestroyJoint(world.CreateJoint(&joint));
        world.DestroyBody(b);
        world.DestroyBody(a);
    }

    ColliderSlot& SlotOf(const Collider& c) { return colliders[static_cast<std::size_t>(c.link_.slot)]; }
    BodySlot& SlotOf(const Rigidbody& r) { return bodies[static_cast<std::size_t>(r.link_.slot)]; }
    ColliderCold& ColdOf(const ColliderSlot& cs) {
        return cold[static_cast<std::size_t>(&cs - colliders.data())];
    }

    // --- who belongs to which body ---

    Rigidbody* RegisteredRigidbodyOn(const GameObject& obj) const {
        Rigidbody* rb = obj.GetComponent<Rigidbody>();
        return rb && rb->link_.world ? rb : nullptr;
    }

    bool ChainUnchanged(const ColliderSlot& cs, const ColliderCold& cc) const {
        const Transform* t = cs.transform;
        for (int i = 0; i < cs.chainLength; ++i) {
            t = t->parent();
            if (t != cc.chain[i]) return false;
        }
        // A static collider's chain ends at the root; it must still be one.
        return cs.resolvedOwner || t->parent() == nullptr;
    }

    /// The nearest registered Rigidbody on the collider's object or above it, or nullptr.
    Rigidbody* ResolveOwner(ColliderSlot& cs) {
        // A Rigidbody on the collider's own object is the nearest for as long as it is registered,
        // and it cannot go before the collider does (they go with their object). While no
        // Rigidbody has joined or left, it is registered still, and its slot is where it was.
        if (cs.resolvedOnSelf) {
            if (cs.resolvedVersion == version) return cs.resolvedOwner;
            if (cs.resolvedOwner->link_.world) {
                cs.ownerBody = cs.resolvedOwner->link_.slot;
                cs.resolvedVersion = version;
                return cs.resolvedOwner;
            }
        }
        ColliderCold& cc = ColdOf(cs);
        if (cs.chainLength >= 0 && cs.resolvedVersion == version && ChainUnchanged(cs, cc))
            return cs.resolvedOwner;
        Rigidbody* found = nullptr;
        int depth = 0;
        bool cacheable = true;
        for (const Transform* t = cs.transform; t; t = t->parent()) {
            if (t != cs.transform) {
                if (depth < kChainDepth)
                    cc.chain[depth] = t;
                else
                    cacheable = false;
                ++depth;
            }
            if ((found = RegisteredRigidbodyOn(*t->gameObject()))) break;
        }
        cs.resolvedOwner = found;
        cs.ownerBody = found ? found->link_.slot : -1;
        cs.resolvedOnSelf = found && found->gameObject() == cs.collider->gameObject();
        cs.resolvedVersion = version;
        cs.chainLength = cacheable ? depth : -1;
        return found;
    }

    // --- Box2D bodies and solid fixtures ---

    void MakeBody(BodySlot& bs, bool simulated) {
        b2BodyDef def;
        def.type = simulated ? b2_dynamicBody : b2_kinematicBody;
        def.position.Set(bs.pose.x, bs.pose.y);
        def.angle = bs.pose.angle;
        def.gravityScale = 0.0f;
        def.allowSleep = false;
        bs.body = world.CreateBody(&def);
        ++box2dBodies;
        bs.hasAgreed = false;
        bs.appliedMass = -1.0f;
    }

    void DetachFixture(ColliderSlot& cs) {
        if (!cs.fixture) return;
        ColliderCold& cc = ColdOf(cs);
        if (cc.staticBody) {
            world.DestroyBody(cc.staticBody);
        } else if (cc.fixtureOwner) {
            // Box2D resets the body's mass when a fixture goes; have it set again.
            BodySlot& bs = SlotOf(*cc.fixtureOwner);
            bs.body->DestroyFixture(cs.fixture);
            bs.appliedMass = -1.0f;
        }
        cs.fixture = nullptr;
        cc.staticBody = nullptr;
        cc.fixtureOwner = nullptr;
    }

    void AttachFixture(ColliderSlot& cs, const Pose& pose, const BodyShape& shape) {
        ColliderCold& cc = ColdOf(cs);
        b2Body* body = nullptr;
        if (cs.owner) {
            body = SlotOf(*cs.owner).body;
        } else {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(pose.x, pose.y);
            def.angle = pose.angle;
            body = world.CreateBody(&def);
            cc.staticBody = body;
            cc.staticPose = pose;
        }
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2Shape* s = shape.circle ? static_cast<b2Shape*>(&circle) : static_cast<b2Shape*>(&polygon);
        detail::WriteShape(shape, *s);
        b2FixtureDef def;
        def.shape = s;
        def.density = 0.0f;  // mass comes from Rigidbody::mass, not from areas
        def.filter.categoryBits = cs.category;
        def.filter.maskBits = cs.mask;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(cs.collider);
        cs.fixture = body->CreateFixture(&def);
        cc.fixtureOwner = cs.owner;
        cc.bodyShape = shape;
    }

    // --- the step, in its passes ---

    void ReadBodies() {
        // Nothing in the pass adds or removes a body: the table's ends are taken once, and the
        // walk keeps pointers, as the stores to each slot made the table be looked up again.
        BodySlot* const first = bodies.data();
        BodySlot* const end = first + bodies.size();
        BodySlot* const lastPrefetching = bodies.size() > kPrefetchAhead ? end - kPrefetchAhead : first;
        for (BodySlot* at = first; at != end; ++at) {
            if (at < lastPrefetching) {
                const BodySlot& ahead = at[kPrefetchAhead];
                __builtin_prefetch(&ahead.rigidbody->isKinematic);
                PrefetchTransform(ahead.transform);
            }
            BodySlot& bs = *at;
            const Rigidbody& rb = *bs.rigidbody;
            bs.world = detail::WorldAffine(*bs.transform, bs.pose, bs.local);
            bs.simulated = !rb.isKinematic;
            bs.resync = false;
            if (bs.simulated && !bs.body) MakeBody(bs, true);
            if (!bs.body) continue;
            const b2BodyType type = bs.simulated ? b2_dynamicBody : b2_kinematicBody;
            if (bs.body->GetType() != type) {
                bs.body->SetType(type);
                bs.appliedMass = -1.0f;
                if (!bs.simulated) {
                    bs.body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                    bs.body->SetAngularVelocity(0.0f);
                }
            }
        }
    }

    /// Reads the collider's fields, once a step, for the passes after the world's step; false when
    /// it has nothing for the solids' side to do (a trigger with no fixture, nearly every collider).
    [[gnu::always_inline]] bool ReadCollider(ColliderSlot& cs) {
        const Collider& c = *cs.collider;
        cs.owner = ResolveOwner(cs);
        cs.category = c.categoryBits;
        cs.mask = c.maskBits;
        cs.isTrigger = c.isTrigger;
        // The same bits as last step's, the usual case, are told from the fields of the collider's
        // own kind alone.
        if (!detail::SameShapeBits(c, cs.shape)) {
            const detail::ShapeInputs inputs = detail::ReadShape(c);
            // Compared as values, as each step's inputs were with those the shape was made from:
            // equal to the last step's, they are equal to those (the shape is made again in the
            // step they change).
            if (!(inputs == cs.shape)) cs.shapeChanged = true;
            cs.shape = inputs;
        }
        return !cs.isTrigger || cs.fixture;
    }

    /// Solid colliders on simulated bodies and static objects get a fixture in the Box2D world,
    /// shaped in their body's frame and rewritten in place when the transform's scale changes.
    /// Every collider's fields are read here, once a step, for the passes after the world's step.
    void FollowSolids() {
        const std::size_t count = colliders.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kPrefetchAhead < count) PrefetchCollider(colliders[i + kPrefetchAhead].collider);
            ColliderSlot& cs = colliders[i];
            if (ReadCollider(cs)) FollowSolid(cs);
        }
    }

    /// A solid collider's fixture made, rewritten, moved or taken away, as its body and shape ask.
    /// Out of line: the sea's fish are triggers without fixtures.
    [[gnu::noinline]] void FollowSolid(ColliderSlot& cs) {
        BodySlot* bs = cs.owner ? &bodies[static_cast<std::size_t>(cs.ownerBody)] : nullptr;
        const bool wanted = !cs.isTrigger && (!bs || (bs->simulated && bs->body));
        if (cs.fixture && (!wanted || cs.owner != ColdOf(cs).fixtureOwner)) DetachFixture(cs);
        if (!wanted) return;

        Pose bodyPose;
        Affine2 placement;
        if (bs) {
            bodyPose = bs->pose;
            Pose ignored;
            placement = cs.resolvedOnSelf ? bs->world : detail::WorldAffine(*cs.transform, ignored);
        } else {
            placement = detail::WorldAffine(*cs.transform, bodyPose);
        }
        BodyShape shape;
        detail::MakeBodyShape(cs.shape, detail::Compose(detail::WorldToBody(bodyPose), placement), false,
                              shape);
        if (!cs.fixture) {
            AttachFixture(cs, bodyPose, shape);
            if (bs) bs->resync = true;
            return;
        }
        ColliderCold& cc = ColdOf(cs);
        bool changed = false;
        if (!detail::NearlyEqual(shape, cc.bodyShape)) {
            detail::WriteShape(shape, *cs.fixture->GetShape());
            cc.bodyShape = shape;
            changed = true;
        }
        const b2Filter& filter = cs.fixture->GetFilterData();
        if (filter.categoryBits != cs.category || filter.maskBits != cs.mask) {
            b2Filter f = filter;
            f.categoryBits = cs.category;
            f.maskBits = cs.mask;
            cs.fixture->SetFilterData(f);
        }
        if (bs) {
            bs->resync = bs->resync || changed;
        } else if (changed || !(bodyPose == cc.staticPose)) {
            cc.staticBody->SetTransform(b2Vec2(bodyPose.x, bodyPose.y), bodyPose.angle);
            cc.staticPose = bodyPose;
        }
    }

    void PlaceBodies() {
        for (BodySlot& bs : bodies) {
            if (!bs.body) continue;
            const Rigidbody& rb = *bs.rigidbody;
            // A simulated body only jumps when someone moved its transform since the last write-back.
            const bool moved = !bs.hasAgreed || !(bs.pose == bs.agreed);
            if (moved || bs.resync) {
                bs.body->SetTransform(b2Vec2(bs.pose.x, bs.pose.y), bs.pose.angle);
                bs.agreed = bs.pose;
                bs.hasAgreed = true;
            }
            if (!bs.simulated) continue;
            const float mass = std::max(rb.mass, kMinMass);
            if (mass != bs.appliedMass) {
                b2MassData data;
                data.mass = mass;
                data.center.SetZero();
                data.I = 0.0f;  // turning comes from angularVelocity alone
                bs.body->SetMassData(&data);
                bs.appliedMass = mass;
            }
            bs.body->SetGravityScale(rb.gravityScale);
            bs.body->SetLinearDamping(std::max(rb.linearDamping, 0.0f));
            bs.body->SetLinearVelocity(ToB2(rb.velocity));
            bs.body->SetAngularVelocity(glm::radians(rb.angularVelocity));
            bs.angleBeforeStep = bs.body->GetAngle();
        }
    }

    void WriteBack() {
        for (BodySlot& bs : bodies) {
            if (!bs.simulated || !bs.body) continue;
            Rigidbody& rb = *bs.rigidbody;
            Transform& t = *rb.transform();
            const b2Vec2 p = bs.body->GetPosition();
            t.SetPosition({p.x, p.y, t.position().z});
            const float angle = bs.body->GetAngle();
            if (angle != bs.angleBeforeStep) {
                const float parentDegrees = t.parent() ? t.parent()->worldRotationZ() : 0.0f;
                t.localEulerAngles.z = glm::degrees(angle) - parentDegrees;
            }
            const b2Vec2 v = bs.body->GetLinearVelocity();
            rb.velocity = {v.x, v.y};
            rb.angularVelocity = glm::degrees(bs.body->GetAngularVelocity());
            // What the transform holds now, so that float noise in it does not count as a move.
            bs.world = detail::WorldAffine(t, bs.agreed);
        }
    }

    /// Asked by the broad phase before it looks a moved proxy up: false only when no proxy of a
    /// category the collider's mask meets could pair with it, so the look-up would find nothing to
    /// keep. The answer is exact, not a guess: the same test as AddPair's, on the same bounds.
    bool MayPair(std::int32_t proxy) {
        // The broad phase's own copy of the mask (set this step), so that a fish with nothing near
        // costs no look at its collider or its slot.
        const unsigned mask = triggers.Mask(proxy) & triggers.Occupied();
        std::size_t candidates = 0;
        for (unsigned bits = mask; bits != 0; bits &= bits - 1)
            candidates += triggers.Filed(std::countr_zero(bits)).size();
        if (candidates > kMaxScannedProxies) return true;
        const b2AABB& bounds = triggers.FatAABB(proxy);
        const ColliderSlot* cs = nullptr;
        for (unsigned bits = mask; bits != 0; bits &= bits - 1) {
            for (const detail::TriggerBroadPhase::Entry& other : triggers.Filed(std::countr_zero(bits))) {
                if (other.proxy == proxy || !b2TestOverlap(bounds, other.box)) continue;
                if (!cs) cs = &SlotOf(*static_cast<const Collider*>(triggers.UserData(proxy)));
                if (ShouldPair(*cs, SlotOf(*static_cast<const Collider*>(triggers.UserData(other.proxy)))))
                    return true;
            }
        }
        return false;
    }

    /// What the trigger side reads of the collider `ahead` slots on, asked for before it is reached.
    static void PrefetchTrigger(const ColliderSlot& slot, const ColliderCold& coldSlot,
                                const BodySlot* bodyTable) {
        // A collider on its body's object is placed by the body's reading; any other reads its
        // transform.
        if (slot.owner && slot.resolvedOnSelf) {
            __builtin_prefetch(&bodyTable[slot.ownerBody].world);
        } else {
            PrefetchTransform(slot.transform);
            __builtin_prefetch(&coldSlot.local);
        }
    }

    /// The walks over the colliders keep pointers into the tables, taken once: nothing in them adds
    /// or removes a collider or a body, and through the stores to each slot the tables were looked
    /// up again at every use.
    struct Walk {
        ColliderSlot* at;
        ColliderSlot* end;
        ColliderSlot* lastPrefetching;  ///< from here on, no slot is kPrefetchAhead ahead
        ColliderCold* coldAt;
    };
    Walk Colliders() {
        ColliderSlot* const first = colliders.data();
        ColliderSlot* const end = first + colliders.size();
        return {first, end, colliders.size() > kPrefetchAhead ? end - kPrefetchAhead : first, cold.data()};
    }

    /// Every collider's shape in world space, and its proxy moved to match.
    void FollowTriggers() {
        const BodySlot* const bodyTable = bodies.data();
        for (Walk w = Colliders(); w.at != w.end; ++w.at, ++w.coldAt) {
            if (w.at < w.lastPrefetching)
                PrefetchTrigger(w.at[kPrefetchAhead], w.coldAt[kPrefetchAhead], bodyTable);
            FollowTrigger(*w.at, *w.coldAt, bodyTable);
        }
        HandOverRefits();
    }

    /// FollowSolids and FollowTriggers in one walk, each collider taken once a step, for a step in
    /// which Box2D holds no body to move: its step then changes no transform and no field the
    /// trigger side reads, so what a collider's trigger side finds is what it would have found after
    /// the world's step, and Box2D is asked the same things in the same order as by the two walks.
    void FollowColliders() {
        const BodySlot* const bodyTable = bodies.data();
        for (Walk w = Colliders(); w.at != w.end; ++w.at, ++w.coldAt) {
            if (w.at < w.lastPrefetching) {
                PrefetchCollider(w.at[kPrefetchAhead].collider);
                PrefetchTrigger(w.at[kPrefetchAhead], w.coldAt[kPrefetchAhead], bodyTable);
            }
            ColliderSlot& cs = *w.at;
            if (ReadCollider(cs)) FollowSolid(cs);
            FollowTrigger(cs, *w.coldAt, bodyTable);
        }
        HandOverRefits();
    }

    /// A collider's shape in world space, and its proxy moved to match (or its move kept for
    /// HandOverRefits).
    [[gnu::always_inline]] void FollowTrigger(ColliderSlot& cs, ColliderCold& cc, const BodySlot* bodyTable) {
        // The owner lookup has just told whether the body is on the collider's own object, and
        // where its slot is; asking the objects again would cost cache misses per fish in a
        // large sea. The body's reading is read where it is, not copied.
        Affine2 own;
        const Affine2* reading = &own;
        if (cs.owner && cs.resolvedOnSelf) {
            reading = &bodyTable[cs.ownerBody].world;
        } else {
            Pose ignored;
            own = detail::WorldAffine(*cs.transform, ignored, cc.local);
        }
        const Affine2& placement = *reading;
        const glm::vec2 at{placement.tx, placement.ty};
        const bool placed = cs.proxy != detail::TriggerBroadPhase::kNullProxy;
        if (placed) {
            const bool filterChanged = cs.category != cs.pairedCategory || cs.mask != cs.pairedMask;
            if (filterChanged || cs.owner != cs.pairedOwner || cs.isTrigger != cs.pairedTrigger) {
                // Neighbours it could not pair with before (parts of one body, filtered out)
                // may be pairs now, though neither has moved.
                triggers.TouchProxy(cs.proxy);
                if (filterChanged) triggers.SetFilter(cs.proxy, cs.category, cs.mask);
                cs.pairedOwner = cs.owner;
                cs.pairedCategory = cs.category;
                cs.pairedMask = cs.mask;
                cs.pairedTrigger = cs.isTrigger;
            }
        } else {
            cs.pairedOwner = cs.owner;
            cs.pairedCategory = cs.category;
            cs.pairedMask = cs.mask;
            cs.pairedTrigger = cs.isTrigger;
        }
        if (placed && !cs.shapeChanged && cs.worldKey.Matches(placement)) {
            // Most steps a collider only moves (a fish swimming): shift the shape it has.
            if (at == cs.placedAt) return;
            const glm::vec2 delta = at - cs.placedAt;
            detail::Translate(cs.worldShape, delta);
            detail::ShiftPairs(&cs.coreLo.x, delta);
        } else {
            detail::MakeBodyShape(cs.shape, placement, true, cs.worldShape);
            cs.worldKey.Set(placement);
            cs.shapeChanged = false;
            CoreBox(cs.worldShape, cs.coreLo, cs.coreHi);
        }
        cs.placedAt = at;
        cs.box2dShapeStale = true;
        const float r = cs.worldShape.radius;
        // The core box's corners, the lower one less the radius (x - r is x + -r to the bit).
        using detail::lanes::F4;
        F4 core;
        std::memcpy(&core, &cs.coreLo, sizeof core);
        const F4 box = core + F4{-r, -r, r, r};
        b2AABB bounds;
        detail::lanes::Store(bounds, box);
        if (!placed) {
            cs.proxy = triggers.CreateProxy(bounds, cs.collider, cs.category, cs.mask);
            cs.fat = triggers.FatAABB(cs.proxy);
            const auto id = static_cast<std::size_t>(cs.proxy);
            if (id >= proxyGeneration.size()) proxyGeneration.resize(id + 1, 0);
        } else {
            // b2AABB::GetCenter of both, 0.5 (lower + upper), in the lanes of one sum.
            const F4 last = detail::lanes::Load(cs.bounds);
            const F4 centres = 0.5f * (F4{box[0], box[1], last[0], last[1]} +
                                       F4{box[2], box[3], last[2], last[3]});
            b2Vec2 move(centres[0] - centres[2], centres[1] - centres[3]);
            if (move.LengthSquared() > kMaxPredictedMove * kMaxPredictedMove) move.SetZero();
            // Refitted after the pass, so that each proxy's records can be asked for ahead.
            if (detail::TriggerBroadPhase::Refit(cs.fat, bounds, move)) refits.push_back({cs.proxy, cs.fat});
        }
        cs.bounds = bounds;
    }

    /// The proxies that left their bounds this step given to the broad phase.
    void HandOverRefits() {
        // The proxies that left their bounds, in the order they were moved, as MoveProxy in the
        // pass would have given them over; only their order in the broad phase's move buffer
        // changes, and pairs are delivered sorted by proxy ids whatever that order.
        constexpr std::size_t kRecordsAhead = 16, kEntriesAhead = 8;
        for (std::size_t k = 0; k < refits.size(); ++k) {
            if (k + kRecordsAhead < refits.size()) triggers.PrefetchRefit(refits[k + kRecordsAhead].proxy, 0);
            if (k + kEntriesAhead < refits.size()) triggers.PrefetchRefit(refits[k + kEntriesAhead].proxy, 1);
            triggers.Refitted(refits[k].proxy, refits[k].fat);
        }
        refits.clear();
    }

    /// Reads the fields FollowSolids copied this step: no game code has run since.
    static bool ShouldPair(const ColliderSlot& a, const ColliderSlot& b) {
        if (!a.owner && !b.owner) return false;  // two static things cannot begin to overlap
        if (a.owner == b.owner) return false;    // parts of one body
        if (!a.isTrigger && !b.isTrigger) return false;
        return (a.mask & b.category) != 0 && (b.mask & a.category) != 0;
    }

    const b2Shape& Box2dShape(ColliderSlot& cs) {
        ColliderCold& cc = ColdOf(cs);
        if (cs.box2dShapeStale) {
            detail::WriteShape(cs.worldShape,
                               cs.worldShape.circle ? static_cast<b2Shape&>(cc.circle) : cc.polygon);
            cs.box2dShapeStale = false;
        }
        return cs.worldShape.circle ? static_cast<const b2Shape&>(cc.circle) : cc.polygon;
    }

    bool ShapesOverlap(ColliderSlot& a, ColliderSlot& b) {
        if (!b2TestOverlap(a.bounds, b.bounds)) return false;
        const int quick = detail::QuickOverlap(a.worldShape, b.worldShape);
        if (quick >= 0) return quick == 1;
        return b2TestOverlap(&Box2dShape(a), 0, &Box2dShape(b), 0, identity, identity);
    }

    /// Called by the broad phase for proxies whose enlarged bounds began to overlap.
    void AddPair(void* userA, void* userB) {
        Collider* a = static_cast<Collider*>(userA);
        Collider* b = static_cast<Collider*>(userB);
        const ColliderSlot& sa = SlotOf(*a);
        const ColliderSlot& sb = SlotOf(*b);
        if (!ShouldPair(sa, sb)) return;
        TriggerContact fresh;
        fresh.proxyA = sa.proxy;
        fresh.proxyB = sb.proxy;
        fresh.generationA = proxyGeneration[static_cast<std::size_t>(sa.proxy)];
        fresh.generationB = proxyGeneration[static_cast<std::size_t>(sb.proxy)];
        fresh.a = a;
        fresh.b = b;
        const int existing = contacts.Find(sa.proxy, sb.proxy);
        if (existing < 0) {
            contacts.Add(fresh);
            return;
        }
        TriggerContact& old = contacts[existing];
        const bool sameColliders = old.proxyA == fresh.proxyA && old.generationA == fresh.generationA &&
                                   old.generationB == fresh.generationB;
        const bool sameSwapped = old.proxyA == fresh.proxyB && old.generationA == fresh.generationB &&
                                 old.generationB == fresh.generationA;
        if (!sameColliders && !sameSwapped) old = fresh;  // left over from a proxy id now reused
    }

    bool Stale(const TriggerContact& t) const {
        return proxyGeneration[static_cast<std::size_t>(t.proxyA)] != t.generationA ||
               proxyGeneration[static_cast<std::size_t>(t.proxyB)] != t.generationB;
    }

    /// Drops pairs that parted or left, and records the ones whose shapes began to overlap.
    void UpdateContacts() {
        for (int i = 0; i < contacts.size();) {
            TriggerContact& t = contacts[i];
            if (Stale(t)) {
                contacts.RemoveAt(i);
                continue;
            }
            ColliderSlot& sa = SlotOf(*t.a);
            ColliderSlot& sb = SlotOf(*t.b);
            if (!ShouldPair(sa, sb) || !triggers.TestOverlap(t.proxyA, t.proxyB)) {
                contacts.RemoveAt(i);
                continue;
            }
            const bool touching = ShapesOverlap(sa, sb);
            if (touching && !t.touching) pairs.push_back({t.a, t.b});
            t.touching = touching;
            ++i;
        }
    }

    /// Delivers pair `i` to the components of one side's object, re-checking before every call
    /// because a handler may take either collider out.
    void DeliverSide(std::size_t i, bool toA) {
        std::size_t count = 0;
        for (std::size_t k = 0;; ++k) {
            const Pair& p = pairs[i];
            if (!p.a || !p.b) return;
            Collider* self = toA ? p.a : p.b;
            Collider* other = toA ? p.b : p.a;
            const auto& components = self->gameObject()->components();
            if (k == 0) count = components.size();  // components added by a handler wait for the next contact
            if (k >= count || k >= components.size()) return;
            Component* receiver = components[k].get();
            if (receiver->isActiveAndEnabled()) receiver->OnTriggerEnter(*other);
        }
    }

    void Deliver() {
        lastStepTriggers = static_cast<int>(pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            DeliverSide(i, true);
            DeliverSide(i, false);
        }
        pairs.clear();
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (they should not) must not reach back into it.
    for (ColliderSlot& cs : impl_->colliders) cs.collider->link_.Clear();
    for (BodySlot& bs : impl_->bodies) bs.rigidbody->link_.Clear();
}

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    Impl& w = *impl_;
    w.world.SetGravity(ToB2(gravity));
    w.ReadBodies();
    const int velocity = std::max(velocityIterations, 1), position = std::max(positionIterations, 1);
    if (w.box2dBodies == 0) {
        // A sea of fish that follow their transforms: Box2D holds no body to place, step or write
        // back (nothing in the passes makes one), so each collider is taken once.
        w.FollowColliders();
        w.world.Step(dt, velocity, position);
    } else {
        w.FollowSolids();
        w.PlaceBodies();
        w.world.Step(dt, velocity, position);
        w.WriteBack();
        w.FollowTriggers();
    }
    w.triggers.UpdatePairs(w);
    w.UpdateContacts();
    w.Deliver();
}

int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}
int PhysicsWorld::RigidbodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::ContactCount() const {
    return impl_->contacts.size();
}
int PhysicsWorld::LastStepTriggerCount() const {
    return impl_->lastStepTriggers;
}
int PhysicsWorld::LastStepQueryCount() const {
    return impl_->triggers.LastQueries();
}
b2World& PhysicsWorld::box2d() {
    return impl_->world;
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.link_.world) return;
    Impl& w = *impl_;
    ColliderSlot cs;
    cs.collider = &collider;
    cs.transform = collider.transform();
    cs.category = collider.categoryBits;
    cs.mask = collider.maskBits;
    cs.isTrigger = collider.isTrigger;
    w.colliders.push_back(cs);
    w.cold.emplace_back();
    // Room for every collider to leave its bounds in one step, made when the table grows only.
    if (w.refits.capacity() < w.colliders.capacity()) w.refits.reserve(w.colliders.capacity());
    collider.link_.world = this;
    collider.link_.slot = static_cast<int>(w.colliders.size() - 1);
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.link_.world != this) return;
    Impl& w = *impl_;
    const auto slot = static_cast<std::size_t>(collider.link_.slot);
    ColliderSlot& cs = w.colliders[slot];
    w.DetachFixture(cs);
    if (cs.proxy != detail::TriggerBroadPhase::kNullProxy) {
        // Its contacts go stale with the generation and are dropped at the next step.
        w.triggers.DestroyProxy(cs.proxy);
        ++w.proxyGeneration[static_cast<std::size_t>(cs.proxy)];
    }
    // A pair still waiting for delivery must not reach a collider that has left.
    for (Pair& p : w.pairs) {
        if (p.a == &collider) p.a = nullptr;
        if (p.b == &collider) p.b = nullptr;
    }
    if (slot + 1 != w.colliders.size()) {
        w.colliders[slot] = w.colliders.back();
        w.cold[slot] = w.cold.back();
        w.colliders[slot].collider->link_.slot = static_cast<int>(slot);
    }
    w.colliders.pop_back();
    w.cold.pop_back();
    collider.link_.Clear();
}

void PhysicsWorld::Register(Rigidbody& rigidbody) {
    if (rigidbody.link_.world) return;
    Impl& w = *impl_;
    BodySlot bs;
    bs.rigidbody = &rigidbody;
    bs.transform = rigidbody.transform();
    bs.world = detail::WorldAffine(*rigidbody.transform(), bs.pose);
    w.bodies.push_back(bs);
    rigidbody.link_.world = this;
    rigidbody.link_.slot = static_cast<int>(w.bodies.size() - 1);
    ++w.version;
}

void PhysicsWorld::Unregister(Rigidbody& rigidbody) {
    if (rigidbody.link_.world != this) return;
    Impl& w = *impl_;
    const auto slot = static_cast<std::size_t>(rigidbody.link_.slot);
    if (b2Body* body = w.bodies[slot].body) {
        // Its solid colliders stay registered and find their new body at the next step.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer);
            if (!c) continue;
            ColliderSlot& cs = w.SlotOf(*c);
            cs.fixture = nullptr;
            w.ColdOf(cs).fixtureOwner = nullptr;
        }
        w.world.DestroyBody(body);
        --w.box2dBodies;
    }
    if (slot + 1 != w.bodies.size()) {
        w.bodies[slot] = w.bodies.back();
        w.bodies[slot].rigidbody->link_.slot = static_cast<int>(slot);
    }
    w.bodies.pop_back();
    rigidbody.link_.Clear();
    ++w.version;
}

b2Body* PhysicsWorld::BodyOf(const Rigidbody& rigidbody) const {
    if (rigidbody.link_.world != this) return nullptr;
    BodySlot& bs = impl_->SlotOf(rigidbody);
    if (!bs.body) {
        bs.simulated = !rigidbody.isKinematic;
        impl_->MakeBody(bs, bs.simulated);
    }
    return bs.body;
}

}  // namespace engine::physics
