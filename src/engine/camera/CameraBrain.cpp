/*
 * Turns the enabled virtual cameras into one view per frame. Place takes the winner from Pick,
 * starts a blend when it changes, and hands the result to Write, which stores it in last_ as the
 * start of the next blend. Enabling forgets the earlier view, so the first one shown is a cut.
 */
#include "engine/camera/CameraBrain.h"

#include <nlohmann/json.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine::camera {

CameraBrain::~CameraBrain() {
    if (link_.system) link_.system->Remove(this);
}

VirtualCamera* CameraBrain::Pick(const std::vector<VirtualCamera*>& cameras) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras) {
        if (!c || !c->isActiveAndEnabled()) continue;
        // With priorities 5, 10, 10 and activations 3, 1, 2, the third camera wins.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activation() > best->activation()))
            best = c;
    }
    return best;
}

void CameraBrain::Place(const std::vector<VirtualCamera*>& cameras, float realSeconds) {
    const VirtualCamera* best = Pick(cameras);
    if (!best) return;
    if (best != live_) {
        live_ = best;
        // A duration of 0 or less never starts a blend, which also keeps the division below from a
        // zero divisor.
        blending_ = hasView_ && defaultBlend > 0.0f;
        from_ = last_;
        blendElapsed_ = 0.0f;
        blendDuration_ = defaultBlend;
    } else if (blending_) {
        blendElapsed_ += realSeconds;
    }
    // Read afresh every frame, so a blend heads for where the new camera is now, while from_ stays
    // fixed.
    const CameraState target = best->State();
    // Ending here keeps the ratio below 1: at 0.15 of 0.6 seconds it is 0.25.
    if (blending_ && blendElapsed_ >= blendDuration_) blending_ = false;
    Write(blending_
              ? CameraState::Lerp(from_, target, EvaluateEase(blendEase, blendElapsed_ / blendDuration_))
              : target);
}

void CameraBrain::Write(const CameraState& state) {
    last_ = state;
    hasView_ = true;
    Transform* t = transform();
    t->SetPosition(state.position);
    // Only z is replaced; x and y keep the object's own rotation.
    glm::vec3 euler = t->eulerAngles();
    euler.z = state.roll;
    t->SetEulerAngles(euler);
    if (auto* output = gameObject()->GetComponent<render::Camera>()) output->fieldOfView = state.fieldOfView;
}

void CameraBrain::Forget(const VirtualCamera* camera) {
    if (live_ == camera) live_ = nullptr;
}

void CameraBrain::OnEnable() {
    live_ = nullptr;
    hasView_ = false;
    blending_ = false;
    link_.system = &engine().cameras;
    link_.system->Add(this);
}

void CameraBrain::OnDisable() {
    if (link_.system) link_.system->Remove(this);
    // With the link cleared, the destructor does not remove the brain again.
    link_.system = nullptr;
}

void CameraBrain::Fields(FieldVisitor& v) {
    // The live camera is the brain's own choice each frame, not a scene-set reference: only dumped.
    v.Computed("live",
               [&] { return live_ ? nlohmann::json(live_->gameObject()->name) : nlohmann::json(nullptr); });
    v.Field("blending", blending_);
    v.Field("position", last_.position);
    v.Field("fieldOfView", last_.fieldOfView);
}

}  // namespace engine::camera
