#include "engine/camera/VirtualCamera.h"

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine::camera {

VirtualCamera::~VirtualCamera() {
    // Objects are destroyed with their scene without OnDisable; the system must not keep a dangling entry.
    if (link_.system) link_.system->Remove(this);
}

glm::vec3 VirtualCamera::BasePosition() const {
    return follow ? follow->position() + followOffset : transform()->position();
}

glm::vec3 VirtualCamera::NoiseOffset() const {
    return noise.profile.Sample(noiseTime_) * noise.amplitudeGain;
}

CameraState VirtualCamera::State() const {
    const glm::vec3 shake = NoiseOffset();
    CameraState s;
    s.position = BasePosition() + glm::vec3(shake.x, shake.y, 0.0f);
    s.fieldOfView = fieldOfView;
    s.roll = transform()->worldRotationZ() + shake.z;
    return s;
}

void VirtualCamera::Advance(float realSeconds) {
    if (follow) transform()->SetPosition(follow->position() + followOffset);
    noiseTime_ += static_cast<double>(realSeconds) * static_cast<double>(noise.frequencyGain);
}

void VirtualCamera::Fields(FieldVisitor& v) {
    v.Ref("follow", follow, RefShow::RemapOnly);
}

void VirtualCamera::OnEnable() {
    link_.system = &engine().cameras;
    link_.system->Add(this);
    // Stand in place at once, so that code reading the position before the next frame sees it.
    if (follow) transform()->SetPosition(BasePosition());
}

void VirtualCamera::OnDisable() {
    if (link_.system) link_.system->Remove(this);
    link_.system = nullptr;
    activation_ = 0;
}

}  // namespace engine::camera
