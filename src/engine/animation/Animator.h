#pragma once
// A small animation state machine: named bool and trigger parameters, states that pose transforms,
// and transitions between them on conditions and exit times. Enough for a character that goes from
// idle to an aiming stance while a bool is set and plays a throw once per trigger:
//
//     animator->AddBool("IsReady");
//     animator->AddTrigger("Shot");
//     animator->AddState({.name = "Idle", .pose = {...}});            // the first state is the default
//     animator->AddState({.name = "Ready", .pose = {...}});
//     animator->AddState({.name = "Shot", .length = 0.4f, .pose = {...}});
//     animator->AddTransition({.from = "Idle", .to = "Ready", .conditions = {{"IsReady", true}}});
//     animator->AddTransition({.from = "Ready", .to = "Idle", .conditions = {{"IsReady", false}}});
//     animator->AddTransition({.from = Animator::kAnyState, .to = "Shot", .conditions = {{"Shot"}}});
//     animator->AddTransition({.from = "Shot", .to = "Idle", .hasExitTime = true});
//
// Evaluation runs once a frame in LateUpdate, so parameters set anywhere earlier in the frame (input,
// Update, routines, tween callbacks) are seen in the same frame. At most one transition fires per
// frame: transitions from any state are tried first, then those of the current state, each in the
// order they were added. A trigger stays set until a transition consumes it or it is reset, so a
// trigger set twice before it is used fires once.
//
// Building (the Add operations) allocates; setting parameters and evaluating do not.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorState.h"
#include "engine/animation/AnimatorTransition.h"
#include "engine/scene/Component.h"

namespace engine::animation {

class Animator : public Cloneable<Animator> {
public:
    /// The `from` of a transition that may leave any state.
    static constexpr const char* kAnyState = "Any State";

    const char* TypeName() const override { return "Animator"; }
    void Fields(FieldVisitor& v) override;

    /// Counts scaled time (false, the default: the motion slows with the time scale) or real time.
    bool unscaledTime = false;

    // --- building: at scene set-up ---

    /// Adds a bool parameter. A name already used is refused with an error.
    void AddBool(std::string name, bool initial = false);
    /// Adds a trigger parameter (a bool that a transition consumes). A name already used is refused.
    void AddTrigger(std::string name);
    /// Adds a state and returns its index; the first one added is the default state. An empty or
    /// duplicate name is refused with an error and returns -1.
    int AddState(AnimatorState state);
    /// Adds a transition between states already added, on parameters already added. Returns false,
    /// with an error naming what is missing, when a name is unknown or when the transition has neither
    /// a condition nor an exit time (it would fire every frame).
    bool AddTransition(const AnimatorTransition& transition);
    /// The state entered first (before the first frame). Unknown names are refused with a warning.
    void SetDefaultState(std::string_view name);
    /// The state of that name for late changes to its pose or callbacks, or nullptr. The pointer
    /// holds until the next AddState.
    AnimatorState* FindState(std::string_view name);

    // --- parameters: at run time ---

    /// Sets a bool parameter. An unknown name or a trigger is refused with a warning.
    void SetBool(std::string_view name, bool value);
    /// A bool parameter's value; false (with a warning) for an unknown name or a trigger.
    bool GetBool(std::string_view name) const;
    /// Sets a trigger until a transition consumes it. An unknown name or a bool is refused with a warning.
    void SetTrigger(std::string_view name);
    /// Clears a trigger that no transition has consumed yet.
    void ResetTrigger(std::string_view name);
    /// The trigger is set and not yet consumed.
    bool IsTriggerSet(std::string_view name) const;

    // --- state ---

    /// The current state's name; empty when the animator has no states.
    const std::string& currentStateName() const;
    /// Index of the current state (in the order added); -1 with no states.
    int currentState() const { return states_.empty() ? -1 : current_; }
    /// Seconds (scaled or real, as `unscaledTime` says) since the current state was entered.
    float stateTime() const { return stateTime_; }
    /// stateTime / the state's length: 1 once its motion has played.
    float normalizedTime() const;
    /// The pose is still blending into the current state's.
    bool isBlending() const { return posing_ && blendDuration_ > 0.0f; }
    /// Enters the state at once, without a transition: its pose is applied at once and its onEnter
    /// runs. An unknown name is refused with a warning.
    void Play(std::string_view stateName);

    /// One evaluation over `dt` seconds: transitions, then the pose, then the state's onUpdate.
    /// LateUpdate calls it every frame; call it yourself only on an animator that is disabled.
    void Advance(float dt);

protected:
    void LateUpdate() override;

private:
    enum class Kind { Bool, Trigger };
    struct Parameter {
        std::string name;
        Kind kind;
        bool value;
    };
    struct Test {
        int parameter;
        bool value;
    };
    struct Route {
        int from;  ///< -1: any state
        int to;
        std::vector<Test> tests;
        bool hasExitTime;
        float exitTime;
        float duration;
    };
    struct Held {  ///< a pose key's values when the blend began
        glm::vec3 position, euler, scale;
    };

    int FindParameter(std::string_view name) const;
    int FindStateIndex(std::string_view name) const;
    Parameter* ParameterFor(std::string_view name, Kind kind, const char* operation);
    const Parameter* ParameterFor(std::string_view name, Kind kind, const char* operation) const;
    bool AddParameter(std::string name, Kind kind, bool initial);
    bool Ready(const Route& route) const;
    void Fire(const Route& route);
    void Enter(int state, float blendSeconds);
    void ApplyPose();

    std::vector<Parameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<Route> routes_;
    std::vector<Held> heldAtEntry_;  ///< sized for the largest pose, so entering allocates nothing
    int default_ = 0;
    int current_ = 0;
    bool entered_ = false;  ///< the default state has been entered
    float stateTime_ = 0.0f;
    bool posing_ = false;  ///< the pose is being written (blending or about to snap)
    float blendTime_ = 0.0f;
    float blendDuration_ = 0.0f;
};

}  // namespace engine::animation
