#include "engine/rope/Rope.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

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

}  // namespace

Rope::~Rope() {
    LeaveSolver();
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

// --- the step ---

void Rope::LayOut() {
    const auto count = static_cast<std::size_t>(std::clamp(segmentCount, 1, kMaxSegments)) + 1;
    run_.points.resize(count);
    run_.previous.resize(count);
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
    const bool simulated = body && body->isActiveAndEnabled() && !body->isKinematic;
    if (simulated && !run_.endSimulated)
        run_.outerLimit = std::max(EffectiveRestLength() + std::max(maxStretch, 0.0f), endDistance());
    run_.endSimulated = simulated;
    run_.lastPull = 0.0f;
    // The pull goes first: it may put the end back on its limit, and the chain pins to where it is.
    if (simulated) PullEnd(dt, *body);

    Integrate(dt, gravity);
    SatisfyConstraints(iterations, end != nullptr);
}

void Rope::Integrate(float dt, glm::vec2 gravity) {
    const float keep = std::clamp(1.0f - particleDamping * dt, 0.0f, 1.0f);
    const glm::vec2 fall = gravity * (gravityScale * dt * dt);
    const std::size_t count = run_.points.size();
    const std::size_t moving = end ? count - 1 : count;
    for (std::size_t i = 1; i < moving; ++i) {
        const glm::vec2 p = run_.points[i];
        run_.points[i] += (p - run_.previous[i]) * keep + fall;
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
    glm::vec2* p = run_.points.data();
    // Segment i joins particles i and i + 1; the anchor's particle never moves, nor a pinned end's.
    auto satisfy = [&](std::size_t i) {
        const float wp = i == 0 ? 0.0f : 1.0f;
        const float wq = endPinned && i + 1 == segments ? 0.0f : 1.0f;
        const glm::vec2 d = p[i + 1] - p[i];
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length < kTiny || wp + wq == 0.0f) return;
        const glm::vec2 correction = d * ((length - target) / (length * (wp + wq)));
        p[i] += correction * wp;
        p[i + 1] -= correction * wq;
    };
    // Even segments, then odd ones: no two segments of a half pass share a particle, so the solves
    // of a half pass do not wait on each other (a plain sweep is one long chain of square roots and
    // divisions, measured nearly five times slower), and corrections spread from both pinned ends alike.
    for (int pass = 0; pass < iterations; ++pass) {
        for (std::size_t i = 0; i < segments; i += 2) satisfy(i);
        for (std::size_t i = 1; i < segments; i += 2) satisfy(i);
    }
}

void Rope::PullEnd(float dt, physics::Rigidbody& body) {
    const glm::vec2 a = Flat(AnchorPoint());
    const glm::vec2 e = Flat(EndPoint());
    const glm::vec2 d = e - a;
    const float distance = glm::length(d);
    const float rest = EffectiveRestLength();
    const float limit = rest + std::max(maxStretch, 0.0f);
    // The limit only ever closes in on an end that started further out, so it is drawn in, not snapped.
    run_.outerLimit = std::max(limit, std::min(run_.outerLimit, distance));
    if (distance <= rest || distance < kTiny) return;

    const glm::vec2 out = d / distance;
    const float pull = stiffness * (distance - rest) + springDamping * glm::dot(body.velocity, out);
    if (pull > 0.0f) {
        // A line only pulls; as an acceleration, scaled by the mass the world will divide by.
        body.AddImpulse(-out * (pull * dt * std::max(body.mass, physics::PhysicsWorld::kMinMass)));
        run_.lastPull = pull;
    }
    if (distance > run_.outerLimit) {
        const float outward = glm::dot(body.velocity, out);
        if (outward > 0.0f) body.velocity -= out * outward;
        Transform& moved = *body.transform();
        const glm::vec2 back = out * (run_.outerLimit - distance);
        moved.SetPosition(moved.position() + glm::vec3(back, 0.0f));
    }
}

// --- drawing ---

void Rope::Draw() {
    render::LineRenderer* target = line ? line : run_.ownLine;
    if (!target) return;
    // A rope switched on in a frame without a fixed step is drawn where it will be laid, not where
    // it was last seen.
    if (!run_.laidOut) LayOut();
    const std::size_t count = run_.points.size();
    if (target->pointCount() != static_cast<int>(count)) target->SetPointCount(static_cast<int>(count));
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
        const glm::vec2 p = run_.points[i] + fromAnchor + (fromEnd - fromAnchor) * t;
        target->SetPoint(static_cast<int>(i), glm::vec3(p, a.z + (e.z - a.z) * t));
    }
}

}  // namespace engine::rope
