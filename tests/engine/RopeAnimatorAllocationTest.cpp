// Ropes and the animator once running: a frame of reeling, swinging and posing allocates nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"
#include "engine/rope/RopeSolver.h"

#include "TestAllocations.h"

namespace {

using engine::GameObject;
using engine::animation::Animator;
using engine::animation::PoseKey;

using test_allocations::AllocationsDuring;

// Volatile makes the probe's store one the compiler has to keep, so the allocation feeding it is
// not dropped as unused.
void* volatile gSink = nullptr;

TEST(RopeAnimatorAllocation, SteadyFramesAllocateNothing) {
    engine::Engine e{true, 1};
    engine::Scene& scene = e.NewScene("steady");
    // Components get their anchors, ends, states and transitions before FinishBuilding, since
    // their hooks run only then.
    scene.BeginBuilding();
    GameObject* solverObject = scene.CreateObject("Solver");
    solverObject->AddComponent<engine::rope::RopeSolver>();
    GameObject* boat = scene.CreateObject("Boat");

    // One harpoon flying on its rope (kinematic, moved every frame), one hanging and swinging.
    engine::rope::RopeCursor* cursors[2] = {};
    engine::physics::Rigidbody* bodies[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject* harpoon = scene.CreateObject("Harpoon");
        // Starts them at (3, -6) and (11, -6); the second is well off to the side, so it swings
        // once gravity acts on it.
        harpoon->transform()->localPosition = {8.0f * static_cast<float>(i) + 3.0f, -6.0f, 0.0f};
        bodies[i] = harpoon->AddComponent<engine::physics::Rigidbody>();
        GameObject* ropeObject = scene.CreateObject("Rope", solverObject);
        ropeObject->AddComponent<engine::render::LineRenderer>();
        auto* rope = ropeObject->AddComponent<engine::rope::Rope>();
        rope->anchor = boat->transform();
        rope->end = harpoon->transform();
        cursors[i] = ropeObject->AddComponent<engine::rope::RopeCursor>();
    }
    bodies[1]->isKinematic = false;
    bodies[1]->gravityScale = 1.0f;

    GameObject* character = scene.CreateObject("Player");
    GameObject* arm = scene.CreateObject("Arm", character);
    auto* animator = character->AddComponent<Animator>();
    animator->AddBool("IsReady");
    animator->AddTrigger("Shot");
    for (const char* name : {"Idle", "Ready", "Shot"}) {
        // Only Ready turns the arm, by 60 degrees, so going between Idle and Ready really changes
        // the pose.
        const float turn = name[0] == 'R' ? 60.0f : 0.0f;
        animator->AddState({.name = name,
                            .length = 0.3f,
                            .pose = {PoseKey{.target = arm->transform(), .localEulerAngles = {0, 0, turn}}}});
    }
    animator->FindState("Shot")->onUpdate = [arm](float t) { arm->transform()->localPosition.x = t; };
    animator->AddTransition({.from = "Idle", .to = "Ready", .conditions = {{"IsReady", true}}});
    animator->AddTransition({.from = "Ready", .to = "Idle", .conditions = {{"IsReady", false}}});
    animator->AddTransition({.from = Animator::kAnyState, .to = "Shot", .conditions = {{"Shot"}}});
    // Shot has no condition to leave on; it returns to Idle by its exit time.
    animator->AddTransition({.from = "Shot", .to = "Idle", .hasExitTime = true});
    scene.FinishBuilding();

    int frame = 0;
    // Captures the frame counter by reference, so the measured run carries on at frame 120 where
    // the warm-up stopped, without a jump in the motion.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i, ++frame) {
            const float t = static_cast<float>(frame) * 0.02f;
            // x sweeps between -7 and 13, while y sinks from -6 towards -10 without reaching it.
            bodies[0]->transform()->localPosition = {3.0f + 10.0f * std::sin(t),
                                                     -6.0f - 4.0f * t / (1.0f + t), 0.0f};
            // The lengths stay within 5 to 15 here and 5 to 11 for the hanging one, so both lines
            // keep reeling in and out.
            cursors[0]->ChangeLength(10.0f + 5.0f * std::sin(0.5f * t));
            cursors[1]->ChangeLength(8.0f + 3.0f * std::cos(0.3f * t));
            // Over the measured frames 120 to 719 this flips 15 times, and the trigger below fires
            // 6 times, at 180, 270 and so on to 630.
            if (frame % 40 == 0) animator->SetBool("IsReady", !animator->GetBool("IsReady"));
            if (frame % 90 == 0) animator->SetTrigger("Shot");
            e.RunFrame(1.0 / 60.0);
        }
    };
    frames(120);  // warm-up: ropes laid out, lines sized, every state entered once

    // Counts one allocation known to happen. If even that reads zero, a zero from the frames would
    // prove nothing, so the test is skipped.
    const long long probe = AllocationsDuring([] {
        gSink = ::operator new(16);
        ::operator delete(gSink);
    });
    if (probe == 0) GTEST_SKIP() << "allocations cannot be counted in this build";
    // The count covers all 600 frames together, so a single allocation in one of them fails the
    // test.
    EXPECT_EQ(AllocationsDuring([&] { frames(600); }), 0);
}

}  // namespace
