#pragma once
// One state of an Animator: a name, how long its motion takes, the pose it holds its transforms in
// and, for motion a pose cannot express, callbacks on entry and every frame.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

// Every member has a default initializer, so a state can be written with designated initializers
// naming only what it needs ({.name = "Shot", .length = 0.4f}) without tripping
// -Wmissing-field-initializers.

namespace engine {
class Transform;
}

namespace engine::animation {

/// One transform's local placement in a pose. All three values are written.
struct PoseKey {
    Transform* target = nullptr;       ///< not owned; a key with no target is skipped
    glm::vec3 localPosition{0.0f};     ///< world units, in the target's parent space
    glm::vec3 localEulerAngles{0.0f};  ///< degrees; blends the shorter way round
    glm::vec3 localScale{1.0f};
};

struct AnimatorState {
    /// What the state dump and the transitions call it ("Idle", "Ready", "Shot"). Unique per animator.
    std::string name{};
    /// Seconds the state's motion takes: its normalized time reaches 1 after this, and exit times
    /// count in it. Default 1; values below 1e-3 count as 1e-3.
    float length = 1.0f;
    /// Where the state holds its transforms. On entry the targets blend from wherever they stand to
    /// these values over the entering transition's duration (ease in-out), then are left alone.
    std::vector<PoseKey> pose{};
    /// Runs once each time the state is entered, after the blend has been set up. Captures are not
    /// remapped when the animator's object is cloned.
    std::function<void()> onEnter{};
    /// Runs every frame while the state is current, after the pose, with the normalized time (0 at
    /// entry, 1 after `length`, beyond while the state lasts). For procedural motion (a recoil).
    std::function<void(float normalizedTime)> onUpdate{};
};

}  // namespace engine::animation
