#pragma once
// A virtual camera: a candidate view with a priority. It does not render; the camera brain on the
// render camera's object shows the enabled virtual camera of highest priority and blends when that
// changes.
//
// With `follow` set the camera stands at the followed transform's world position + `followOffset`
// (and its own transform is moved there every frame, so other code can read where it is); without,
// it stands wherever its transform is. Noise then shakes the view: x, y and roll offsets from its
// profile, scaled by the amplitude gain, moving through noise time at the frequency gain per real
// second. A frequency gain of 0 freezes the offset where it is; an amplitude gain of 0 removes it.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/camera/CameraState.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/NoiseProfile.h"
#include "engine/scene/Component.h"

namespace engine::camera {

class VirtualCamera : public Cloneable<VirtualCamera> {
public:
    /// The camera's shake: gains set at run time, profile set by the scene.
    struct Noise {
        float amplitudeGain = 0.0f;  ///< multiplies every channel's amplitude; 0: no shake
        float frequencyGain = 0.0f;  ///< noise seconds per real second; 0: the shake holds still
        NoiseProfile profile;        ///< the shape at gain 1
    };

    VirtualCamera() = default;
    VirtualCamera(const VirtualCamera&) = default;
    ~VirtualCamera() override;

    const char* TypeName() const override { return "VirtualCamera"; }

    int priority = 0;             ///< the highest enabled one is shown
    Transform* follow = nullptr;  ///< stands relative to this when set (not owned)
    /// World units from the followed position; z < 0 stands in front of the plane, looking at it.
    glm::vec3 followOffset{0.0f, 0.0f, -20.0f};
    float fieldOfView = 60.0f;  ///< vertical, degrees
    Noise noise;                ///< no shake until the gains are raised

    /// Where the camera stands before noise: the followed position + offset, or its own world position.
    glm::vec3 BasePosition() const;
    /// The current shake: x and y in world units, z is the roll in degrees (amplitude gain applied).
    glm::vec3 NoiseOffset() const;
    /// The view a brain shows while this camera is live: base position + shake, lens, own z rotation + roll.
    CameraState State() const;
    /// Seconds of noise time elapsed (advanced by real time × frequency gain).
    double noiseTime() const { return noiseTime_; }
    /// Order of the last enable among all cameras (higher is more recent); 0 while not enabled.
    std::uint64_t activation() const { return activation_; }

    /// Once a frame from the camera system: stands on the followed position and moves the noise on by
    /// `realSeconds` × frequency gain.
    void Advance(float realSeconds);

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraSystem;

    double noiseTime_ = 0.0;
    std::uint64_t activation_ = 0;
    SystemLink link_;
};

}  // namespace engine::camera
