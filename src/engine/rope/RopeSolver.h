#pragma once
// The scene's rope simulation: steps every rope that joined it at the engine's fixed step (in scaled
// time, after the physics world's step, so each chain pins to where physics just put its harpoon and
// each joint is set for the next step) and draws them after LateUpdate, when whatever they hang from
// has finished moving. While the solver's object is inactive no rope simulates, holds or redraws:
// their joints are let go, as nothing would keep them at the boat. The game keeps the solver hidden
// through the opening.
//
// The solver joins the engine's frame systems on its first enable and leaves them only when it is
// destroyed; disabling it just stops its work. Joining and leaving on every enable and disable would
// change the engine's list of systems, which the engine may be walking at the time (an object
// switched off from a trigger contact is switched off inside the fixed step).

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/scene/Component.h"

namespace engine::rope {

class Rope;

class RopeSolver : public Cloneable<RopeSolver>, public FrameSystem {
public:
    static constexpr int kMaxIterations = 200;  ///< iterations is clamped to 1..this

    RopeSolver() = default;
    RopeSolver(const RopeSolver&) = default;
    ~RopeSolver() override;

    const char* TypeName() const override { return "RopeSolver"; }

    /// World units/s^2 on the rope particles (each rope scales it by its gravityScale). Default 9.81
    /// downwards, as the physics world's.
    glm::vec2 gravity{0.0f, -9.81f};
    /// Passes of the chain's constraints per step: more make a long rope stretch less under its own
    /// weight. Default 20.
    int iterations = 20;

    /// Active and enabled: its ropes simulate and are drawn.
    bool running() const { return isActiveAndEnabled(); }
    /// Ropes that joined this solver (enabled ropes), in the order they joined.
    const std::vector<Rope*>& ropes() const { return link_.ropes; }

    /// Frame step 2: one step of every rope, while running.
    void FixedStep(float dt) override;
    /// Frame step 7: every rope's line is rewritten, while running.
    void AfterLateUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Rope;
    void Join(Rope* rope);
    void Leave(Rope* rope);

    /// Membership both ways. A copy (a cloned template) starts with no ropes and outside the engine.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
        std::vector<Rope*> ropes;
        Engine* engine = nullptr;  ///< the engine whose frame systems this solver joined
    };
    Link link_;
};

}  // namespace engine::rope
