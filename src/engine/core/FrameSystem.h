#pragma once
// An engine service that takes part in the frame at fixed points: physics steps, the camera brain.
// Registered with the Engine; called in registration order.

namespace engine {

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    /// One physics step of `dt` scaled seconds (frame step 2); contacts are delivered inside.
    virtual void FixedStep(float /*dt*/) {}
    /// After every LateUpdate (frame step 7): place views, settle effects.
    virtual void AfterLateUpdate() {}
};

}  // namespace engine
