/*
 * Runs a state machine that blends transforms from wherever they are into the current state's
 * pose. States and parameters are added first, then transitions, which are stored as routes
 * holding indexes instead of names. Each frame LateUpdate calls Advance, which moves the clocks,
 * fires at most one ready route, writes the pose and then calls the state's onUpdate. Fire and
 * Play both go through Enter, which captures the targets' present values as the start of the
 * blend. ApplyPose writes only until the blend is complete, after which other code may move the
 * targets.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine::animation {

namespace {

// Floor for the divisor in normalizedTime, so a state of length 0 does not divide by zero and
// counts as played after a millisecond.
constexpr float kMinLength = 1e-3f;

/// The signed difference to - from, wrapped into -180..180 so a blend turns the shorter way.
float ShortestTurn(float from, float to) {
    // From 350 to 10 the raw difference is -340, which wraps to +20. fmod first removes whole
    // turns, so a single correction is enough.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// currentStateName returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoState;

}  // namespace

// --- building ---

bool Animator::AddParameter(std::string name, Kind kind, bool initial) {
    if (name.empty() || FindParameter(name) >= 0) {
        log().Error("Animator on '" + gameObject()->name + "': parameter '" + name +
                    "' is empty or already added; give each parameter its own name");
        return false;
    }
    parameters_.push_back({std::move(name), kind, initial});
    return true;
}

void Animator::AddBool(std::string name, bool initial) {
    AddParameter(std::move(name), Kind::Bool, initial);
}

void Animator::AddTrigger(std::string name) {
    AddParameter(std::move(name), Kind::Trigger, false);
}

int Animator::AddState(AnimatorState state) {
    // The any-state name is reserved because AddTransition would read it as a wildcard and never
    // reach a state called that.
    if (state.name.empty() || FindStateIndex(state.name) >= 0 || state.name == kAnyState) {
        log().Error("Animator on '" + gameObject()->name + "': state '" + state.name +
                    "' is empty, reserved or already added; give each state its own name");
        return -1;
    }
    // One buffer serves all states and only grows: poses of 3 and 5 keys leave room for 5.
    if (heldAtEntry_.size() < state.pose.size()) heldAtEntry_.resize(state.pose.size());
    states_.push_back(std::move(state));
    return static_cast<int>(states_.size()) - 1;
}

// Resolves each name once, so evaluation compares only integers. The route is stored after all
// checks have passed, so a refused transition leaves nothing behind.
bool Animator::AddTransition(const AnimatorTransition& t) {
    const std::string where =
        "Animator on '" + gameObject()->name + "': transition '" + t.from + "' -> '" + t.to + "'";
    Route route{};
    route.from = t.from == kAnyState ? -1 : FindStateIndex(t.from);
    route.to = FindStateIndex(t.to);
    // -1 means both "any state" and "not found", so the name is tested again to tell the two
    // apart.
    if ((route.from < 0 && t.from != kAnyState) || route.to < 0) {
        log().Error(where + " names a state not added yet; add both states first");
        return false;
    }
    if (t.conditions.empty() && !t.hasExitTime) {
        log().Error(where + " has neither a condition nor an exit time and would fire every frame");
        return false;
    }
    for (const AnimatorCondition& c : t.conditions) {
        const int p = FindParameter(c.parameter);
        if (p < 0) {
            log().Error(where + " tests '" + c.parameter + "', which is not a parameter; add it first");
            return false;
        }
        route.tests.push_back({p, c.value});
    }
    route.hasExitTime = t.hasExitTime;
    route.exitTime = t.exitTime;
    // A negative duration becomes 0, which makes the pose snap in a single write.
    route.duration = std::max(t.duration, 0.0f);
    routes_.push_back(std::move(route));
    return true;
}

void Animator::SetDefaultState(std::string_view name) {
    const int s = FindStateIndex(name);
    if (s < 0) {
        log().Warning("Animator on '" + gameObject()->name + "': no state '" + std::string(name) +
                      "' to start in; the default stays '" + currentStateName() + "'");
        return;
    }
    default_ = s;
    // Before the first entry the current state follows the default, so queries already name it.
    // Once a state has been entered, the default is not read again and changing it has no effect
    // on the run.
    if (!entered_) current_ = s;
}

AnimatorState* Animator::FindState(std::string_view name) {
    const int s = FindStateIndex(name);
    return s < 0 ? nullptr : &states_[static_cast<std::size_t>(s)];
}

// --- parameters ---

int Animator::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::FindStateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// A parameter of the wrong kind is treated like a missing one, so SetBool cannot set a trigger and
// SetTrigger cannot set a bool. The operation name is used only in the warning.
const Animator::Parameter* Animator::ParameterFor(std::string_view name, Kind kind,
                                                  const char* operation) const {
    const int p = FindParameter(name);
    if (p >= 0 && parameters_[static_cast<std::size_t>(p)].kind == kind)
        return &parameters_[static_cast<std::size_t>(p)];
    log().Warning("Animator on '" + gameObject()->name + "': " + operation + "(\"" + std::string(name) +
                  "\") needs " + (kind == Kind::Bool ? "a bool" : "a trigger") + " parameter of that name");
    return nullptr;
}

Animator::Parameter* Animator::ParameterFor(std::string_view name, Kind kind, const char* operation) {
    return const_cast<Parameter*>(std::as_const(*this).ParameterFor(name, kind, operation));
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = ParameterFor(name, Kind::Bool, "SetBool")) p->value = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = ParameterFor(name, Kind::Bool, "GetBool");
    return p && p->value;
}

void Animator::SetTrigger(std::string_view name) {
    if (Parameter* p = ParameterFor(name, Kind::Trigger, "SetTrigger")) p->value = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = ParameterFor(name, Kind::Trigger, "ResetTrigger")) p->value = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = ParameterFor(name, Kind::Trigger, "IsTriggerSet");
    return p && p->value;
}

// --- state ---

const std::string& Animator::currentStateName() const {
    return states_.empty() ? kNoState : states_[static_cast<std::size_t>(current_)].name;
}

float Animator::normalizedTime() const {
    if (states_.empty()) return 0.0f;
    // Not capped at 1: 0.6 seconds into a state of length 0.4 gives 1.5, so an exit time above 1
    // makes a state linger past its motion.
    return stateTime_ / std::max(states_[static_cast<std::size_t>(current_)].length, kMinLength);
}

void Animator::Play(std::string_view stateName) {
    const int s = FindStateIndex(stateName);
    if (s < 0) {
        log().Warning("Animator on '" + gameObject()->name + "': Play(\"" + std::string(stateName) +
                      "\") names no state; it stays in '" + currentStateName() + "'");
        return;
    }
    // Marks the animator as started, otherwise the next Advance would enter the default state over
    // this one.
    entered_ = true;
    Enter(s, 0.0f);
    ApplyPose();
}

void Animator::LateUpdate() {
    const Time& time = engine().time;
    Advance(unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

void Animator::Advance(float dt) {
    if (states_.empty()) return;
    // The first evaluation enters the default state and counts no time, but still tests
    // transitions, so the default can be left in the same call. Later calls with a dt of 0 or less
    // keep the clocks still and evaluate as usual.
    if (!entered_) {
        entered_ = true;
        Enter(default_, 0.0f);
    } else if (dt > 0.0f) {
        stateTime_ += dt;
        blendTime_ += dt;
    }
    // Transitions from any state go first, so a trigger such as a shot wins over the current state's
    // own way out in the frame both become possible.
    const Route* chosen = nullptr;
    // A route from any state is skipped while its target is current, or a held bool would restart
    // that state every frame. A trigger set during its own target state therefore stays set and
    // can fire once that state has been left.
    for (const Route& r : routes_)
        if (r.from < 0 && r.to != current_ && Ready(r)) {
            chosen = &r;
            break;
        }
    if (!chosen)
        for (const Route& r : routes_)
            if (r.from == current_ && Ready(r)) {
                chosen = &r;
                break;
            }
    if (chosen) Fire(*chosen);
    ApplyPose();
    // Looked up only now, because firing a route or an onEnter callback may have changed the
    // current state.
    const AnimatorState& state = states_[static_cast<std::size_t>(current_)];
    if (state.onUpdate) state.onUpdate(normalizedTime());
}

// All tests must match, and the exit time as well if there is one. With a length of 0.4 and an
// exit time of 0.5 the route opens 0.2 seconds after entry.
bool Animator::Ready(const Route& route) const {
    if (route.hasExitTime && normalizedTime() < route.exitTime) return false;
    for (const Test& t : route.tests)
        if (parameters_[static_cast<std::size_t>(t.parameter)].value != t.value) return false;
    return true;
}

void Animator::Fire(const Route& route) {
    for (const Test& t : route.tests) {
        Parameter& p = parameters_[static_cast<std::size_t>(t.parameter)];
        // Only triggers tested for true are consumed; bools keep their value. This comes before
        // Enter, so a trigger set again by onEnter is not lost.
        if (p.kind == Kind::Trigger && t.value) p.value = false;
    }
    Enter(route.to, route.duration);
}

void Animator::Enter(int state, float blendSeconds) {
    current_ = state;
    stateTime_ = 0.0f;
    blendTime_ = 0.0f;
    blendDuration_ = blendSeconds;
    AnimatorState& s = states_[static_cast<std::size_t>(current_)];
    // A pose grown after AddState (through FindState) makes room once.
    if (heldAtEntry_.size() < s.pose.size()) heldAtEntry_.resize(s.pose.size());
    // Start values are read from the live transforms, so a transition that interrupts a blend
    // continues from the half-way pose without a jump. Keys without a target keep their slot, so
    // both lists share one index.
    for (std::size_t i = 0; i < s.pose.size(); ++i) {
        const Transform* t = s.pose[i].target;
        if (t) heldAtEntry_[i] = {t->localPosition, t->localEulerAngles, t->localScale};
    }
    // Set before onEnter, because a Play inside that callback finishes its own pose and clears the
    // flag, which must not be raised again afterwards.
    posing_ = true;
    if (s.onEnter) s.onEnter();
}

void Animator::ApplyPose() {
    if (!posing_) return;
    const AnimatorState& s = states_[static_cast<std::size_t>(current_)];
    float w = blendDuration_ > 0.0f ? std::min(blendTime_ / blendDuration_, 1.0f) : 1.0f;
    if (w >= 1.0f) posing_ = false;  // the last write; the targets are free after it
    // Eases in and out: 0.05 seconds into a 0.2 second blend w is 0.25 and becomes about 0.156,
    // while 0 and 1 stay exact.
    w = w * w * (3.0f - 2.0f * w);
    // A pose may have grown through FindState since it was entered, so the count is limited to the
    // slots that exist.
    const std::size_t keys = std::min(s.pose.size(), heldAtEntry_.size());
    for (std::size_t i = 0; i < keys; ++i) {
        const PoseKey& k = s.pose[i];
        if (!k.target) continue;
        const Held& h = heldAtEntry_[i];
        Transform& t = *k.target;
        // Each write starts from the held values, not from the last frame's result, so rounding
        // does not build up and other changes to the target are overwritten during the blend.
        t.localPosition = h.position + (k.localPosition - h.position) * w;
        for (int axis = 0; axis < 3; ++axis)
            t.localEulerAngles[axis] =
                h.euler[axis] + ShortestTurn(h.euler[axis], k.localEulerAngles[axis]) * w;
        t.localScale = h.scale + (k.localScale - h.scale) * w;
    }
}

// --- fields: dump and cloning ---

void Animator::Fields(FieldVisitor& v) {
    v.Computed("state", [&] { return currentStateName(); });
    v.Field("stateTime", stateTime_);
    v.Computed("blending", [&] { return isBlending(); });
    v.Computed("parameters", [&] {
        nlohmann::json params = nlohmann::json::object();
        // Bools and triggers are listed alike; a trigger shows true while it waits to be consumed.
        for (const Parameter& p : parameters_) params[p.name] = p.value;
        return params;
    });
    for (AnimatorState& s : states_)
        for (PoseKey& k : s.pose) v.Ref("target", k.target, RefShow::RemapOnly);
}

}  // namespace engine::animation
