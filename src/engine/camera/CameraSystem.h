#pragma once
// The engine's camera service (Engine member `cameras`): knows every enabled virtual camera and every
// camera brain, and once a frame, after every LateUpdate, places the virtual cameras on what they
// follow, moves their noise on and lets each brain place its view. Running after LateUpdate means
// whatever a camera follows has finished moving for the frame, whichever component moved it.
//
// Cameras and brains join when they are enabled and leave when disabled or destroyed, so the
// per-frame pass walks two short lists and allocates nothing.

#include <cstdint>
#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {
struct Time;
}

namespace engine::camera {

class VirtualCamera;
class CameraBrain;
class CameraSystem;

/// A component's membership in the camera system. A copied component (a cloned template) starts
/// outside it and joins when it is enabled.
struct SystemLink {
    SystemLink() = default;
    SystemLink(const SystemLink&) noexcept {}
    SystemLink& operator=(const SystemLink&) noexcept { return *this; }
    CameraSystem* system = nullptr;  ///< set while registered
};

class CameraSystem : public FrameSystem {
public:
    CameraSystem();

    /// Binds the engine's time, whose unscaled delta drives noise and blends. Call once, before any frame.
    void Attach(const Time& time) { time_ = &time; }

    /// Frame step 7: places the virtual cameras, then each brain's view.
    void AfterLateUpdate() override;

    /// Enabled virtual cameras in the order they were enabled.
    const std::vector<VirtualCamera*>& cameras() const { return cameras_; }
    const std::vector<CameraBrain*>& brains() const { return brains_; }

    // Called from the components' OnEnable, OnDisable and destructors; not for game code.
    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    void Add(CameraBrain* brain);
    void Remove(CameraBrain* brain);

private:
    const Time* time_ = nullptr;
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraBrain*> brains_;
    std::uint64_t activations_ = 0;  ///< counts enables; the newest wins a tie of priorities
};

}  // namespace engine::camera
