#pragma once
// The camera brain sits on the object of the render camera (engine::render::Camera) and drives it:
// once a frame, after every LateUpdate, it shows the enabled virtual camera of highest priority (on a
// tie, the one enabled most recently). When that camera changes it blends from the view as it is at
// that moment (so a blend cut short by another change never jumps) to the new camera, easing in and
// out over `defaultBlend` seconds of real time, so slow motion or a pause does not stretch it.
//
// It writes the object's world position and z rotation (the roll) and the render camera's field of
// view. With no enabled virtual camera the view stays where it was.

#include <cstdint>
#include <vector>

#include "engine/camera/CameraState.h"
#include "engine/camera/CameraSystem.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"

namespace engine::camera {

class VirtualCamera;

class CameraBrain : public Cloneable<CameraBrain> {
public:
    CameraBrain() = default;
    CameraBrain(const CameraBrain&) = default;
    ~CameraBrain() override;

    const char* TypeName() const override { return "CameraBrain"; }
    void Fields(FieldVisitor& v) override;

    float defaultBlend = 0.6f;          ///< real seconds of a blend between cameras; 0 or less cuts
    Ease blendEase = Ease::InOutCubic;  ///< how the blend eases in and out

    /// The camera shown now (the one blended towards while blending), or nullptr before the first frame.
    const VirtualCamera* ActiveVirtualCamera() const { return live_; }
    /// True while a blend from one view to the next is under way.
    bool IsBlending() const { return blending_; }
    /// The view written last (what the render camera shows).
    const CameraState& CurrentState() const { return last_; }

    /// Once a frame from the camera system: picks the live camera among `cameras` and writes the view,
    /// advancing a running blend by `realSeconds`.
    void Place(const std::vector<VirtualCamera*>& cameras, float realSeconds);

    /// The highest-priority enabled camera of `cameras` (ties: the most recently enabled), or nullptr.
    static VirtualCamera* Pick(const std::vector<VirtualCamera*>& cameras);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraSystem;
    /// `camera` is leaving: the next pick blends from the current view instead of cutting.
    void Forget(const VirtualCamera* camera);
    void Write(const CameraState& state);

    const VirtualCamera* live_ = nullptr;
    CameraState from_;      ///< the view when the running blend began
    CameraState last_;      ///< the view written last
    bool hasView_ = false;  ///< something has been written since enabled: changes blend rather than cut
    bool blending_ = false;
    float blendElapsed_ = 0.0f;   ///< real seconds into the running blend
    float blendDuration_ = 0.0f;  ///< real seconds, fixed when the blend began
    SystemLink link_;
};

}  // namespace engine::camera
