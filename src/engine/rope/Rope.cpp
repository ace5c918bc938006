#include "engine/rope/Rope.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/rope/RopeSolver.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine::rope {

namespace {

constexpr float kTiny = 1e-6f;
/// An anchor that moved further than this in one step (world units) jumped: the joint is not told
/// it moves that fast.
constexpr float kMaxAnchorStep = 1.0f;
/// The joint's max length while the end is driven by its transform (world units): far beyond any
/// line, yet finite, as Box2D turns the gap into a velocity bias (an infinite one would give NaN on a
/// joint between two kinematic bodies).
constexpr float kNoLimit = 1e5f;

glm::vec2 Flat(const glm::vec3& p) {
    return {p.x, p.y};
}

/// The component of type T on `t`'s object or the nearest one above it.
template <class T>
T* FindUpwards(const Transform* t) {
    for (; t; t = t->parent())
        if (T* found = t->gameObject()->GetComponent<T>()) return found;
    return nullptr;
}

/// One piece of a centripetal Catmull-Rom curve, from p1 to p2 with p0 and p3 its neighbours, as a
/// cubic Hermite piece: its tangents are worked out once, and each point along it is a few multiplies.
/// Centripetal knots (the square root of each chord) keep the curve from looping or overshooting where
/// the particles bunch up, as a uniform spline does on a crumpled slack line.
struct CurvePiece {
    glm::vec2 p1, p2, m1, m2;

    CurvePiece(glm::vec2 p0, glm::vec2 a, glm::vec2 b, glm::vec2 p3) : p1(a), p2(b), m1(0.0f), m2(0.0f) {
        float d1 = std::sqrt(glm::length(p2 - p1));
        if (d1 < kTiny) return;  // a piece of no length: a point
        float d0 = std::sqrt(glm::length(p1 - p0));
        float d2 = std::sqrt(glm::length(p3 - p2));
        if (d0 < kTiny) d0 = d1;
        if (d2 < kTiny) d2 = d1;
        // The tangents of the non-uniform spline, scaled to the piece's own knot interval.
        m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
        m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
    }

    /// The point at `t`, 0..1 along the piece.
    glm::vec2 At(float t) const {
        const float t2 = t * t, t3 = t2 * t;
        return (2.0f * t3 - 3.0f * t2 + 1.0f) * p1 + (t3 - 2.0f * t2 + t) * m1 +
               (-2.0f * t3 + 3.0f * t2) * p2 + (t3 - t2) * m2;
    }
};

}  // namespace

Rope::~Rope() {
    LeaveSolver();
    DropAnchorBody();
}

// --- reading ---

glm::vec3 Rope::AnchorPoint() const {
    const Transform* from = anchor ? anchor : transform();
    return from->TransformPoint(anchorOffset);
}

glm::vec3 Rope::EndPoint() const {
    if (end) return end->TransformPoint(endOffset);
    if (run_.points.empty()) return AnchorPoint();
    return {run_.points.back(), AnchorPoint().z};
}

float Rope::endDistance() const {
    return glm::length(Flat(EndPoint()) - Flat(AnchorPoint()));
}

float Rope::pathLength() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < run_.points.size(); ++i)
        total += glm::length(run_.points[i] - run_.points[i - 1]);
    return total;
}

float Rope::EffectiveRestLength() const {
    // NaN fails every comparison, so it lands on the minimum too.
    return restLength > kMinRestLength ? restLength : kMinRestLength;
}

glm::vec2 Rope::Particle(int index) const {
    if (index < 0 || index >= particleCount()) return glm::vec2(0.0f);
    return run_.points[static_cast<std::size_t>(index)];
}

int Rope::drawnPointCount() const {
    return run_.points.size() < 2 ? 0 : static_cast<int>(run_.points.size() - 1) * kSamplesPerSegment + 1;
}

bool Rope::simulating() const {
    return run_.joined && run_.joined->running();
}

void Rope::Fields(FieldVisitor& v) {
    v.Field("restLength", restLength);
    v.Computed("endDistance", [&] { return endDistance(); });
    v.Computed("pathLength", [&] { return pathLength(); });
    v.Field("endSimulated", run_.endSimulated);
    v.Computed("simulating", [&] { return simulating(); });
    v.Ref("anchor", anchor, RefShow::RemapOnly);
    v.Ref("end", end, RefShow::RemapOnly);
    v.Ref("line", line, RefShow::RemapOnly);
    v.Ref("solver", solver, RefShow::RemapOnly);
}

// --- joining the solver ---

void Rope::OnEnable() {
    run_.laidOut = false;
    run_.endSimulated = false;
    run_.lastPull = 0.0f;
    run_.bodyLookedUpFor = nullptr;
    run_.ownLine = gameObject()->GetComponent<render::LineRenderer>();
    RopeSolver* s = solver ? solver : FindSolver();
    if (!s) {
        if (!run_.warnedNoSolver)
            log().Warning("Rope '" + gameObject()->name +
                          "' has no RopeSolver: set Rope::solver or put the rope under the solver's object");
        run_.warnedNoSolver = true;
        return;
    }
    s->Join(this);
    run_.joined = s;
}

void Rope::OnDisable() {
    LeaveSolver();
    // A switched-off line holds nothing: its harpoon falls free until the rope is back.
    LetGo();
}

void Rope::LetGo() {
    DropAnchorBody();
    run_.endSimulated = false;
    run_.lastPull = 0.0f;
}

void Rope::LeaveSolver() {
    if (run_.joined) run_.joined->Leave(this);
    run_.joined = nullptr;
}

RopeSolver* Rope::FindSolver() const {
    return FindUpwards<RopeSolver>(transform());
}

physics::Rigidbody* Rope::EndBody() {
    if (run_.bodyLookedUpFor != end) {
        run_.body = FindUpwards<physics::Rigidbody>(end);
        run_.bodyLookedUpFor = end;
    }
    return run_.body;
}

// --- the chain ---

void Rope::Prepare() {
    const auto count = static_cast<std::size_t>(std::clamp(segmentCount, 1, kMaxSegments)) + 1;
    run_.points.reserve(count);
    run_.previous.reserve(count);
    run_.glued.reserve(count);
    if (line) line->points.reserve((count - 1) * static_cast<std::size_t>(kSamplesPerSegment) + 1);
}

void Rope::LayOut() {
    const auto count = static_cast<std::size_t>(std::clamp(segmentCount, 1, kMaxSegments)) + 1;
    run_.points.resize(count);
    run_.previous.resize(count);
    run_.glued.resize(count);
    const float rest = EffectiveRestLength();
    const glm::vec2 a = Flat(AnchorPoint());
    const glm::vec2 e = end ? Flat(EndPoint()) : a + glm::vec2(0.0f, -rest);
    const glm::vec2 span = e - a;
    const float spanLength = glm::length(span);
    // A slack rope starts as a shallow arc of about its rest length (a parabola of sag h over a span
    // L is about L + 8h^2 / 3L long), bowed to the lower side: laid straight and compressed, the chain
    // would have no sideways push to start sagging from when its ends are one above the other.
    glm::vec2 bow(0.0f, -1.0f);
    float sag = 0.0f;
    if (spanLength > kTiny) {
        bow = glm::vec2(-span.y, span.x) / spanLength;
        if (bow.y > 0.0f || (bow.y == 0.0f && bow.x < 0.0f)) bow = -bow;
        if (spanLength < rest)
            sag = std::min(std::sqrt(3.0f * spanLength * (rest - spanLength) / 8.0f), 0.5f * rest);
    } else if (end) {
        sag = 0.5f * rest;
    }
    const float last = static_cast<float>(count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / last;
        run_.points[i] = a + span * t + bow * (sag * 4.0f * t * (1.0f - t));
        run_.previous[i] = run_.points[i];
    }
    run_.laidOut = true;
}

void Rope::Step(float dt, glm::vec2 gravity, int iterations) {
    if (!(dt > 0.0f)) return;
    if (!run_.laidOut) LayOut();

    physics::Rigidbody* body = end ? EndBody() : nullptr;
    if (body && !body->isActiveAndEnabled()) body = nullptr;
    const bool simulated = body && !body->isKinematic;
    // The physics world has just stepped with the joint as the last step left it: read what it did
    // before the joint is set for the next step (setting a length clears Box2D's impulses).
    ReadPull(dt, simulated ? body : nullptr);
    Integrate(dt, gravity);
    SatisfyConstraints(iterations, end != nullptr);
    HoldEnd(dt, body, simulated);
    run_.endSimulated = simulated;
}

void Rope::Integrate(float dt, glm::vec2 gravity) {
    const float keep = std::clamp(1.0f - particleDamping * dt, 0.0f, 1.0f);
    const glm::vec2 fall = gravity * (gravityScale * dt * dt);
    const std::size_t count = run_.points.size();
    const std::size_t moving = end ? count - 1 : count;
    const float fastest = std::max(maxParticleSpeed, 0.0f) * dt;
    // Each particle's step, kept, capped; the ends' as they moved. `glued` is free until Draw.
    glm::vec2* step = run_.glued.data();
    for (std::size_t i = 0; i < count; ++i) {
        glm::vec2 s = run_.points[i] - run_.previous[i];
        if (i > 0 && i < moving) {
            s *= keep;
            const float moved = glm::length(s);
            if (moved > fastest) s *= fastest / moved;
        }
        step[i] = s;
    }
    // Internal drag: each particle gives up part of how it moves against its neighbours. A line
    // yanked home carries its particles up at different speeds; with drag only against the water they
    // overshoot one another and the slack crumples into zigzags over the boat. Relative motion is what
    // drag along a line damps; the swing of the whole line keeps its speed.
    const float inner = std::clamp(shapeDamping, 0.0f, 1.0f);
    for (std::size_t i = 1; i < moving; ++i) {
        const glm::vec2 p = run_.points[i];
        const glm::vec2 mean = 0.5f * (step[i - 1] + (i + 1 < count ? step[i + 1] : step[i]));
        run_.points[i] += step[i] + (mean - step[i]) * inner + fall;
        run_.previous[i] = p;
    }
    // The pinned ends are where their transforms are; their previous positions carry the motion, so a
    // free end (the end let go) keeps the speed it had.
    run_.previous[0] = run_.points[0];
    run_.points[0] = Flat(AnchorPoint());
    if (end) {
        run_.previous[count - 1] = run_.points[count - 1];
        run_.points[count - 1] = Flat(EndPoint());
    }
}

void Rope::SatisfyConstraints(int iterations, bool endPinned) {
    const std::size_t segments = run_.points.size() - 1;
    const float target = EffectiveRestLength() / static_cast<float>(segments);
    // Bending as a distance: particles two apart are kept at least as far apart as two segments
    // turned by the free angle. Cheaper than an angle constraint (no trigonometry per pass) and,
    // being one-sided, it never straightens a gentle curve.
    const float freeAngle = glm::radians(std::clamp(bendFreeAngle, 0.0f, 170.0f));
    const float unfolded = 2.0f * target * std::cos(0.5f * freeAngle);
    const float bend = std::clamp(bendStiffness, 0.0f, 1.0f);
    glm::vec2* p = run_.points.data();
    auto weight = [&](std::size_t i) { return i == 0 || (endPinned && i == segments) ? 0.0f : 1.0f; };
    // Segment i joins particles i and i + 1; the anchor's particle never moves, nor a pinned end's.
    // Only a segment longer than its share is pulled in: pushing short ones apart as well is what
    // buckled a line pushed together (a harpoon brought home) into zigzags.
    auto stretch = [&](std::size_t i) {
        const float wp = weight(i), wq = weight(i + 1);
        const glm::vec2 d = p[i + 1] - p[i];
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length <= target || wp + wq == 0.0f) return;
        const glm::vec2 correction = d * ((length - target) / (length * (wp + wq)));
        p[i] += correction * wp;
        p[i + 1] -= correction * wq;
    };
    const float unfoldedSquared = unfolded * unfolded;
    auto unfold = [&](std::size_t i) {
        const glm::vec2 d = p[i + 2] - p[i];
        const float squared = d.x * d.x + d.y * d.y;
        if (squared >= unfoldedSquared) return;  // most of a line most of the time: no root taken
        const float wp = weight(i), wq = weight(i + 2);
        const float length = std::sqrt(squared);
        if (length < kTiny || wp + wq == 0.0f) return;
        const glm::vec2 correction = d * (bend * (length - unfolded) / (length * (wp + wq)));
        p[i] += correction * wp;
        p[i + 2] -= correction * wq;
    };
    // Even segments, then odd ones: no two segments of a half pass share a particle, so the solves
    // of a half pass do not wait on each other (a plain sweep is one long chain of square roots and
    // divisions, measured nearly five times slower), and corrections spread from both pinned ends alike.
    // The bends alike: bend i moves particles i and i + 2, so bends 4k and 4k + 1 share none, nor do
    // 4k + 2 and 4k + 3.
    const std::size_t bends = segments - 1;
    for (int pass = 0; pass < iterations; ++pass) {
        if (bend > 0.0f) {
            for (std::size_t i = 0; i < bends; i += 4) {
                unfold(i);
                if (i + 1 < bends) unfold(i + 1);
            }
            for (std::size_t i = 2; i < bends; i += 4) {
                unfold(i);
                if (i + 1 < bends) unfold(i + 1);
            }
        }
        for (std::size_t i = 0; i < segments; i += 2) stretch(i);
        for (std::size_t i = 1; i < segments; i += 2) stretch(i);
    }
}

// --- the pull ---

b2DistanceJoint* Rope::Joint() const {
    if (!run_.anchorBody) return nullptr;
    const b2JointEdge* edge = run_.anchorBody->GetJointList();
    return edge ? static_cast<b2DistanceJoint*>(edge->joint) : nullptr;
}

void Rope::ReadPull(float dt, const physics::Rigidbody* body) {
    run_.lastPull = 0.0f;
    b2DistanceJoint* joint = Joint();
    if (!body || !joint || joint->GetBodyB() != body->body()) return;
    const glm::vec2 out = Flat(EndPoint()) - Flat(AnchorPoint());
    const float distance = glm::length(out);
    if (distance < kTiny) return;
    // The reaction is the force on the end's body; a line only ever pulls it towards the anchor.
    const b2Vec2 force = joint->GetReactionForce(1.0f / dt);
    const float inwards = -(force.x * out.x + force.y * out.y) / distance;
    run_.lastPull = std::max(inwards, 0.0f) / std::max(body->mass, physics::PhysicsWorld::kMinMass);
}

void Rope::HoldEnd(float dt, physics::Rigidbody* body, bool simulated) {
    b2Body* endBody = body ? body->body() : nullptr;
    b2DistanceJoint* joint = Joint();
    if (joint && joint->GetBodyB() != endBody) {
        run_.world->DestroyJoint(joint);
        joint = nullptr;
    }
    if (!endBody) return;  // nothing to hold: an end with no body, or none

    b2World& world = engine().physics.box2d();
    const glm::vec2 a = Flat(AnchorPoint());
    if (!run_.anchorBody) {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position.Set(a.x, a.y);
        def.allowSleep = false;
        run_.anchorBody = world.CreateBody(&def);
        run_.world = &world;
        run_.anchorWas = a;
    }
    // The anchor body moves as the anchor moved over the last step, so the joint's damping sees the
    // boat's motion rather than a post that stands still.
    const glm::vec2 moved = a - run_.anchorWas;
    const glm::vec2 speed = glm::length(moved) < kMaxAnchorStep ? moved / dt : glm::vec2(0.0f);
    run_.anchorBody->SetTransform(b2Vec2(a.x, a.y), 0.0f);
    run_.anchorBody->SetLinearVelocity(b2Vec2(speed.x, speed.y));
    run_.anchorWas = a;

    const float rest = EffectiveRestLength();
    const float distance = endDistance();
    const float least = rest + std::max(maxStretch, 0.0f);
    if (!simulated) {
        // Driven by its transform, the end goes where it likes: no limit, so the first step it falls
        // under the line's hold does not snap it back from wherever its flight ended.
        run_.outerLimit = kNoLimit;
    } else if (!run_.endSimulated) {
        run_.outerLimit = std::max(least, distance);
    } else {
        // The limit only ever closes in on an end that is further out, so it is drawn in, not snapped.
        run_.outerLimit = std::max(least, std::min(run_.outerLimit, distance));
    }
    run_.outerLimit = std::min(run_.outerLimit, kNoLimit);

    if (!joint) {
        b2DistanceJointDef def;
        def.bodyA = run_.anchorBody;
        def.bodyB = endBody;
        def.localAnchorA.SetZero();
        const glm::vec3 e = EndPoint();
        def.localAnchorB = endBody->GetLocalPoint(b2Vec2(e.x, e.y));
        def.length = rest;
        def.minLength = 0.0f;
        def.maxLength = run_.outerLimit;
        def.collideConnected = false;
        joint = static_cast<b2DistanceJoint*>(world.CreateJoint(&def));
    }
    // Box2D's spring pushes as well as pulls, and a line only pulls: it is on only while the end is
    // further out than the rest length. Switching it clears its impulse (SetLength does), or Box2D
    // would keep warm-starting the last pull into a slack line, step after step.
    const bool taut = simulated && distance > rest;
    const bool springWasOn = joint->GetStiffness() > 0.0f || joint->GetDamping() > 0.0f;
    const float mass = std::max(body->mass, physics::PhysicsWorld::kMinMass);
    joint->SetStiffness(taut ? std::max(stiffness, 0.0f) * mass : 0.0f);
    joint->SetDamping(taut ? std::max(springDamping, 0.0f) * mass : 0.0f);
    const bool springIsOn = joint->GetStiffness() > 0.0f || joint->GetDamping() > 0.0f;
    // Setting a length clears that part's accumulated impulse: only when it changes, so a steady hang
    // keeps Box2D's warm start.
    if (joint->GetLength() != rest || springWasOn != springIsOn) joint->SetLength(rest);
    if (joint->GetMaxLength() != run_.outerLimit) joint->SetMaxLength(run_.outerLimit);
}

void Rope::DropAnchorBody() {
    if (!run_.anchorBody) return;
    // The joint goes with the body.
    run_.world->DestroyBody(run_.anchorBody);
    run_.anchorBody = nullptr;
    run_.world = nullptr;
}

// --- drawing ---

void Rope::Draw() {
    render::LineRenderer* target = line ? line : run_.ownLine;
    if (!target) return;
    // A rope switched on in a frame without a fixed step is drawn where it will be laid, not where
    // it was last seen.
    if (!run_.laidOut) LayOut();
    const std::size_t count = run_.points.size();
    const int drawn = drawnPointCount();
    if (target->pointCount() != drawn) target->SetPointCount(drawn);
    target->useWorldSpace = true;
    // The chain stands where the last fixed step left it; anchor and end have moved since (a frame is
    // not a fixed step). Spreading both ends' offsets along the chain glues it to them without a kink.
    const glm::vec3 a = AnchorPoint();
    const glm::vec2 fromAnchor = Flat(a) - run_.points.front();
    const glm::vec3 e = end ? EndPoint() : glm::vec3(run_.points.back() + fromAnchor, a.z);
    const glm::vec2 fromEnd = Flat(e) - run_.points.back();
    const float last = static_cast<float>(count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / last;
        run_.glued[i] = run_.points[i] + fromAnchor + (fromEnd - fromAnchor) * t;
    }
    // The curve through the particles; past either end the chain is continued straight (a mirrored
    // neighbour), so the line leaves the winch and meets the harpoon along its last segment.
    const glm::vec2* g = run_.glued.data();
    auto at = [&](std::ptrdiff_t i) {
        if (i < 0) return 2.0f * g[0] - g[1];
        if (i > static_cast<std::ptrdiff_t>(last)) return 2.0f * g[count - 1] - g[count - 2];
        return g[i];
    };
    const float totalDrawn = static_cast<float>(drawn - 1);
    int k = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const auto s = static_cast<std::ptrdiff_t>(i);
        const CurvePiece piece(at(s - 1), at(s), at(s + 1), at(s + 2));
        for (int j = 0; j < kSamplesPerSegment; ++j, ++k) {
            const glm::vec2 p = piece.At(static_cast<float>(j) / kSamplesPerSegment);
            target->SetPoint(k, glm::vec3(p, a.z + (e.z - a.z) * (static_cast<float>(k) / totalDrawn)));
        }
    }
    target->SetPoint(k, glm::vec3(g[count - 1], e.z));
}

}  // namespace engine::rope
