#pragma once
// A line from an anchor (the boat) to an end object (the harpoon). Two parts, each doing one job:
// - the pull: a Box2D distance joint between a kinematic body the rope keeps at the anchor and the
//   end's Rigidbody. Box2D solves it inside the physics world's step, with the body's weight, its
//   damping and whatever knocked it, so a hanging harpoon is held at the line's length by the same
//   solver that moves it.
// - the shape: a chain of particles (position-based: segments that resist stretching but not
//   compression, as a line does, so a line pushed together goes slack instead of buckling into
//   zigzags; bends past a free angle resisted; gravity, drag)
//   pinned to the anchor and to the end, stepped by the scene's RopeSolver at the fixed step, and
//   drawn every frame through a LineRenderer as a centripetal Catmull-Rom curve through the particles.
//
// Who leads depends on the end:
// - no Rigidbody on the end (or above it), or a kinematic one (a harpoon in flight or held at the
//   boat): the end is driven by its transform and the rope trails after it; nothing the rope does
//   moves it, however far past its rest length it goes (the chain then runs straight, stretched).
// - a simulated Rigidbody (a harpoon hanging after its flight, or knocked by a shield): the joint
//   holds it within restLength + maxStretch of the anchor. Past restLength the joint's spring draws it
//   in (stiffness x stretch, damped along the line); a slack line pulls nothing. An end that is
//   further out when it becomes simulated (a long flight) has its limit start where it is and close
//   in behind it, so it is drawn in rather than snapped.
// - no end: the last particle is free and the rope hangs from the anchor.
//
// Rejected: Box2D's own b2Rope for the shape. Its Step moves every pinned particle by one shared
// translation from where it was created, so it cannot hold a line whose two ends move relative to
// each other, and its segment lengths are fixed at Create (which allocates, and leaks when called
// twice), so a length change at run time would mean a new rope on the heap.
//
// The particle count and the drawn point count are fixed while the rope runs, and a length change
// rescales every segment, so changing the rest length at run time (RopeCursor) never allocates.

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"

class b2Body;
class b2DistanceJoint;
class b2World;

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
    static constexpr int kSamplesPerSegment = 4;    ///< drawn points per segment of the chain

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
    /// The attachment point in the end's local space (the harpoon's tail). Default its origin. Read
    /// when the joint to the end's body is made (the first step the rope finds that body).
    glm::vec3 endOffset{0.0f};

    /// World units of rope between anchor and end when nothing stretches it. Default 10. Change it at
    /// run time through RopeCursor::ChangeLength; values below kMinRestLength count as that.
    float restLength = 10.0f;
    /// Segments of the chain (particles = segments + 1). Default 32; read when the rope is laid out,
    /// that is each time it is enabled.
    int segmentCount = 32;
    /// Multiplies the solver's gravity on the rope's own particles. Default 1.
    float gravityScale = 1.0f;
    /// Fraction of a particle's velocity lost per second (air and water drag). Default 1; 0..1/dt.
    float particleDamping = 1.0f;
    /// World units/s: the most speed a particle carries from one step into the next. The chain still
    /// follows its ends at any speed (its constraints move it); what is capped is what it keeps once
    /// they stop, so line dragged by a harpoon snapping back to the boat drops into its curve instead
    /// of flying on over the boat. Default 6.
    float maxParticleSpeed = 6.0f;
    /// 0..1: the fraction of how a particle moves against its two neighbours' mean that it loses each
    /// step (drag along the line itself). Damps wiggles, not the line's swing. Default 0.9.
    float shapeDamping = 0.9f;
    /// How hard the chain resists folding, 0..1: the fraction of a fold past bendFreeAngle taken out
    /// per constraint pass. 0 folds freely (a slack chain crumples into zigzags); 1 is as stiff as the
    /// passes allow. Default 0.05: slack line hangs in smooth curves and still drapes; much stiffer and
    /// a line with its ends close together curls into a loop rather than hanging in a U.
    float bendStiffness = 0.05f;
    /// Degrees two neighbouring segments may turn against each other before the chain resists it.
    /// Default 35.
    float bendFreeAngle = 35.0f;

    /// Spring pull on a simulated end past restLength: acceleration towards the anchor (world
    /// units/s^2) per world unit of stretch. Given as an acceleration (the joint gets it times the
    /// body's mass), so every harpoon on the line comes back alike whatever its mass. Default 20.
    float stiffness = 20.0f;
    /// Per second: damps the end's speed along the line while it is stretched past restLength.
    /// Default 9, close to critical for the default stiffness (2 x sqrt(stiffness)).
    float springDamping = 9.0f;
    /// World units past restLength that a simulated end may go before the line holds it hard (the
    /// joint's max length is restLength + this). Default 0: the line holds its end at its rest length,
    /// as a line does; the spring only acts on an end that is out further (after a long flight, or
    /// when the line is shortened under it).
    float maxStretch = 0.0f;

    /// Draws the rope (not owned). nullptr: the LineRenderer on the rope's object, found when the rope
    /// is enabled; with none the rope runs undrawn. The line's points are written in world space.
    render::LineRenderer* line = nullptr;
    /// Steps this rope (not owned). nullptr: the nearest RopeSolver on this object or above it, found
    /// when the rope is enabled. A rope with no solver does nothing (one warning names the fix).
    RopeSolver* solver = nullptr;

    /// Makes room for the chain and its line's points at segmentCount now, so that the rope's first
    /// enable in play takes nothing from the heap: a rope built switched off (a harpoon not yet
    /// equipped) would otherwise size them in the frame it is first shown. A rope that later gets
    /// more segments makes room for them then, as before.
    void Prepare();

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
    /// The joint's max length for the next step: how far out a simulated end may be (world units).
    float limit() const { return run_.outerLimit; }

    /// Particles of the chain from the anchor (0) to the end; 0 before the rope is laid out.
    int particleCount() const { return static_cast<int>(run_.points.size()); }
    /// Particle `index` in the world plane; the origin for an index outside 0..particleCount()-1.
    glm::vec2 Particle(int index) const;
    /// Points the rope draws (segments x kSamplesPerSegment + 1); 0 before the rope is laid out.
    int drawnPointCount() const;
    /// The last step found the end on a simulated Rigidbody (the joint holds it).
    bool endSimulated() const { return run_.endSimulated; }
    /// The line's pull on a simulated end in the last physics step, world units/s^2 towards the
    /// anchor (0 when slack or not simulated).
    float lastPull() const { return run_.lastPull; }
    /// Registered with a solver that is active, so the rope simulates.
    bool simulating() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RopeSolver;

    /// One fixed step of `dt` scaled seconds under `gravity` (world units/s^2), `iterations` passes
    /// of the chain's constraints; then the joint is set for the physics world's next step. Called by
    /// the solver, after the physics world's step.
    void Step(float dt, glm::vec2 gravity, int iterations);
    /// Writes the line's points from the particles, glued to where anchor and end stand this frame.
    void Draw();

    void LayOut();
    void Integrate(float dt, glm::vec2 gravity);
    void SatisfyConstraints(int iterations, bool endPinned);
    void ReadPull(float dt, const physics::Rigidbody* body);
    void HoldEnd(float dt, physics::Rigidbody* body, bool simulated);
    void DropAnchorBody();
    /// Lets go of the end: the joint and the anchor body go until the next step.
    void LetGo();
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
        std::vector<glm::vec2> glued;     ///< the particles moved onto this frame's anchor and end
        bool laidOut = false;             ///< the particles were placed since the last enable
        bool endSimulated = false;
        float lastPull = 0.0f;
        float outerLimit = 0.0f;                     ///< the joint's max length (world units)
        const Transform* bodyLookedUpFor = nullptr;  ///< the end whose Rigidbody `body` is
        physics::Rigidbody* body = nullptr;
        /// Kinematic, at the anchor; owned. Its only joint is the pull, so an empty joint list means
        /// Box2D took the joint with the end's body (a Rigidbody switched off).
        b2Body* anchorBody = nullptr;
        b2World* world = nullptr;                 ///< the physics world's Box2D world, which holds anchorBody
        glm::vec2 anchorWas{0.0f};                ///< where anchorBody was put at the last step
        render::LineRenderer* ownLine = nullptr;  ///< the LineRenderer on the rope's object
        RopeSolver* joined = nullptr;             ///< the solver this rope is registered with
        bool warnedNoSolver = false;
    };
    Runtime run_;

    b2DistanceJoint* Joint() const;
};

}  // namespace engine::rope
