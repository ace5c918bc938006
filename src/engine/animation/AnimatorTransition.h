#pragma once
// A way out of an Animator state: to which state, on which parameters, after how much of the state
// has played, and how long the pose takes to blend across.

#include <string>
#include <vector>

namespace engine::animation {

/// One test of a parameter.
struct AnimatorCondition {
    std::string parameter;  ///< the name of a bool or trigger parameter of the animator
    /// A bool parameter must equal this. A trigger must be set (true) or not set (false); a trigger a
    /// firing transition tested for being set is consumed.
    bool value = true;
};

struct AnimatorTransition {
    /// The state this leaves, by name; Animator::kAnyState leaves any state but `to` itself.
    std::string from{};
    std::string to{};  ///< the state this enters, by name
    /// All must hold for the transition to fire. Empty: only the exit time decides.
    std::vector<AnimatorCondition> conditions{};
    /// Wait until `from` has played to `exitTime` before firing (conditions must hold as well).
    bool hasExitTime = false;
    /// Normalized time of the state being left (1: its length has played once). Default 1.
    float exitTime = 1.0f;
    /// Seconds the pose blends from where it stood into `to`'s pose. Default 0.1; 0 snaps.
    float duration = 0.1f;
};

}  // namespace engine::animation
