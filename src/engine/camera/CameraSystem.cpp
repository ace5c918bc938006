/*
 * Keeps non-owning lists of enabled cameras and brains and runs them once a frame. Every camera
 * advances before a brain places its view, because the view is computed from the position and
 * noise time just updated. Without an attached time the step is 0, so noise and blends hold still.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/time/Time.h"

namespace engine::camera {

CameraSystem::CameraSystem() {
    // A scene has a handful of cameras; room for more than any scene uses keeps enabling free of growth.
    cameras_.reserve(32);
    brains_.reserve(4);
}

void CameraSystem::AfterLateUpdate() {
    const float dt = time_ ? time_->unscaledDeltaTime : 0.0f;
    for (VirtualCamera* c : cameras_) c->Advance(dt);
    for (CameraBrain* b : brains_) b->Place(cameras_, dt);
}

void CameraSystem::Add(VirtualCamera* camera) {
    if (!camera || std::find(cameras_.begin(), cameras_.end(), camera) != cameras_.end()) return;
    // Counting from 1 leaves 0 for cameras not enabled.
    camera->activation_ = ++activations_;
    cameras_.push_back(camera);
}

void CameraSystem::Remove(VirtualCamera* camera) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), camera), cameras_.end());
    // Brains keep a raw pointer to their live camera, which would dangle once this one is
    // destroyed.
    for (CameraBrain* b : brains_) b->Forget(camera);
}

void CameraSystem::Add(CameraBrain* brain) {
    if (brain && std::find(brains_.begin(), brains_.end(), brain) == brains_.end()) brains_.push_back(brain);
}

void CameraSystem::Remove(CameraBrain* brain) {
    brains_.erase(std::remove(brains_.begin(), brains_.end(), brain), brains_.end());
}

}  // namespace engine::camera
