#pragma once
// A line from an anchor (the boat) to an end object (the harpoon): a chain of verlet particles that
// the scene's RopeSolver steps at the fixed step, drawn every frame through a LineRenderer as the
// curve the particles make.
//
// Who leads depends on the end:
// - no Rigidbody on the end (or above it), or a kinematic one (a harpoon in flight or held at the
//   boat): the last particle is pinned to the end and the rope trails after it. The rope never moves
//   such an end, however far past its rest length the end goes.
// - a simulated Rigidbody (a harpoon hanging after its flight, or knocked by a shield): the physics
//   world moves the end and the rope pulls it like a line on a spring. Once the straight distance from
//   anchor to end passes restLength, the body is accelerated towards the anchor by stiffness x stretch,
//   damped along the rope; a slack rope pulls nothing, and past restLength + maxStretch the end can
//   go no further out.
// - no end: the last particle is free and the rope hangs from the anchor.
//
// The body's pull comes from the straight distance rather than from the last particle's constraint:
// a pull taken from the chain would depend on how far its iterations had converged, and a hanging
// harpoon would jitter with it. The chain is drawn; the spring holds.
//
// The particle count is fixed while the rope runs, and a length change rescales every segment, so
// changing the rest length at run time (RopeCursor) never allocates.

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace engine::render {
class LineRenderer;
}
namespace engine::physics {
class Rigidbody;
}

namespace engine::rope {

class RopeSolver;

class Rope : public Cloneable<Rope> {
public:
    static constexpr float kMinRestLength = 0.05f;  ///< shorter rest lengths count as this (world units)
    static constexpr int kMaxSegments = 256;        ///< segmentCount is clamped to 1..this

    Rope() = default;
    Rope(const Rope&) = default;
    ~Rope() override;

    const char* TypeName() const override { return "Rope"; }
    void Fields(FieldVisitor& v) override;

    /// Where the rope starts (not owned). nullptr: the rope's own object.
    Transform* anchor = nullptr;
    /// The attachment point in the anchor's local space. Default the anchor's origin.
    glm::vec3 anchorOffset{0.0f};
    /// What the rope holds (not owned). nullptr: the far end hangs free.
    Transform* end = nullptr;
    /// The attachment point in the end's local space (the harpoon's tail). Default its origin.
    glm::vec3 endOffset{0.0f};

    /// World units of rope between anchor and end when nothing stretches it. Default 10. Change it at
    /// run time through RopeCursor::ChangeLength; values below kMinRestLength count as that.
    float restLength = 10.0f;
    /// Segments of the chain (particles = segments + 1). Default 24; read when the rope is laid out,
    /// that is each time it is enabled.
    int segmentCount = 24;
    /// Multiplies the solver's gravity on the rope's own particles. Default 1.
    float gravityScale = 1.0f;
    /// Fraction of a particle's velocity lost per second (air and water drag). Default 1; 0..1/dt.
    float particleDamping = 1.0f;

    /// Spring pull on a simulated end: acceleration towards the anchor (world units/s^2) per world
    /// unit of stretch past restLength. It is an acceleration, not a force, so every harpoon on the
    /// line comes back alike whatever its mass. Default 20 (a period of about 1.4 s).
    float stiffness = 20.0f;
    /// Per second: damps the end's speed along the rope while it is taut. Default 9, close to critical
    /// for the default stiffness (2 x sqrt(stiffness)), so a stretched line draws its end back without
    /// bouncing. Sideways swinging is not damped by the rope.
    float springDamping = 9.0f;
    /// World units past restLength beyond which a simulated end cannot move further out (the line is
    /// at its limit): its outward speed is taken away and it is put back on the limit. An end that is
    /// already further out when it becomes simulated is only drawn in. Default 10.
    float maxStretch = 10.0f;

    /// Draws the rope (not owned). nullptr: the LineRenderer on the rope's object, found when the rope
    /// is enabled; with none the rope runs undrawn. The line's points are written in world space.
    render::LineRenderer* line = nullptr;
    /// Steps this rope (not owned). nullptr: the nearest RopeSolver on this object or above it, found
    /// when the rope is enabled. A rope with no solver does nothing (one warning names the fix).
    RopeSolver* solver = nullptr;

    /// The anchor's attachment point in world space, as the transforms stand now.
    glm::vec3 AnchorPoint() const;
    /// The end's attachment point in world space; the last particle when there is no end.
    glm::vec3 EndPoint() const;
    /// Straight distance from anchor to end, world units, as the transforms stand now.
    float endDistance() const;
    /// Length of the simulated chain (sum of its segments), world units; 0 before the first step.
    float pathLength() const;
    /// restLength as the rope uses it (at least kMinRestLength).
    float EffectiveRestLength() const;

    /// Particles of the chain from the anchor (0) to the end; 0 before the rope is laid out.
    int particleCount() const { return static_cast<int>(run_.points.size()); }
    /// Particle `index` in the world plane; the origin for an index outside 0..particleCount()-1.
    glm::vec2 Particle(int index) const;
    /// The last step found the end on a simulated Rigidbody (the rope pulls it).
    bool endSimulated() const { return run_.endSimulated; }
    /// The pull of the last step on a simulated end, world units/s^2 (0 when slack or not simulated).
    float lastPull() const { return run_.lastPull; }
    /// Registered with a solver that is active, so the rope simulates.
    bool simulating() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RopeSolver;

    /// One fixed step of `dt` scaled seconds under `gravity` (world units/s^2), `iterations` passes
    /// of the distance constraints. Called by the solver.
    void Step(float dt, glm::vec2 gravity, int iterations);
    /// Writes the line's points from the particles, glued to where anchor and end stand this frame.
    void Draw();

    void LayOut();
    void Integrate(float dt, glm::vec2 gravity);
    void SatisfyConstraints(int iterations, bool endPinned);
    void PullEnd(float dt, physics::Rigidbody& body);
    physics::Rigidbody* EndBody();
    RopeSolver* FindSolver() const;
    void LeaveSolver();

    /// What the rope learns while it runs. A copy (a cloned template) starts from nothing: it lays
    /// itself out and joins a solver when it is enabled.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }

        std::vector<glm::vec2> points;    ///< particle positions in the world plane, anchor first
        std::vector<glm::vec2> previous;  ///< positions one step ago (the verlet velocity)
        bool laidOut = false;             ///< the particles were placed since the last enable
        bool endSimulated = false;
        float lastPull = 0.0f;
        float outerLimit = 0.0f;                     ///< how far out a simulated end may go now (world units)
        const Transform* bodyLookedUpFor = nullptr;  ///< the end whose Rigidbody `body` is
        physics::Rigidbody* body = nullptr;
        render::LineRenderer* ownLine = nullptr;  ///< the LineRenderer on the rope's object
        RopeSolver* joined = nullptr;             ///< the solver this rope is registered with
        bool warnedNoSolver = false;
    };
    Runtime run_;
};

}  // namespace engine::rope
