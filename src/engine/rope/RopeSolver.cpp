/*
 * Steps and draws ropes from one list of non-owned pointers, which they enter through Join and
 * drop out of through Leave. The engine keeps calling a disabled solver, so both walks test
 * running() first.
 */
#include "engine/rope/RopeSolver.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/rope/Rope.h"

namespace engine::rope {

namespace {
constexpr std::size_t kExpectedRopes = 8;  ///< one per harpoon model, with room to spare
}

// A rope may outlive its solver, so its back pointer is cleared before the list goes.
RopeSolver::~RopeSolver() {
    for (Rope* r : link_.ropes) r->run_.joined = nullptr;
    if (link_.engine) link_.engine->RemoveSystem(this);
}

void RopeSolver::OnEnable() {
    if (link_.engine) return;
    link_.engine = &engine();
    link_.engine->AddSystem(this);
}

void RopeSolver::OnDisable() {
    for (Rope* r : link_.ropes) r->LetGo();
}

void RopeSolver::FixedStep(float dt) {
    if (!running()) return;
    const int passes = std::clamp(iterations, 1, kMaxIterations);
    for (Rope* r : link_.ropes) r->Step(dt, gravity, passes);
}

void RopeSolver::AfterLateUpdate() {
    if (!running()) return;
    for (Rope* r : link_.ropes) r->Draw();
}

void RopeSolver::Join(Rope* rope) {
    // A second entry would step the rope twice per fixed step.
    if (std::find(link_.ropes.begin(), link_.ropes.end(), rope) != link_.ropes.end()) return;
    if (link_.ropes.capacity() < kExpectedRopes) link_.ropes.reserve(kExpectedRopes);
    link_.ropes.push_back(rope);
}

void RopeSolver::Leave(Rope* rope) {
    link_.ropes.erase(std::remove(link_.ropes.begin(), link_.ropes.end(), rope), link_.ropes.end());
}

}  // namespace engine::rope
