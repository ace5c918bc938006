#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

Engine::Engine(bool headless, std::uint64_t seed) : random(seed), headless_(headless), seed_(seed) {
    if (headless) {
        auto vc = std::make_unique<VirtualClock>();
        virtualClock_ = vc.get();
        clock_ = std::move(vc);
    } else {
        clock_ = std::make_unique<SystemClock>();
    }
    platform.AttachTime(time);
    web.AttachTime(time);
    audio.AttachTime(time);
    routines.Attach(*this);
    tweens.Attach(*this);
    cameras.Attach(time);
    AddSystem(&cameras);
    AddSystem(&physics);
}

Engine::~Engine() {
    // Routines and tweens hold pointers into the scene; drop them before it goes.
    routines.Clear();
    tweens.Clear();
    scene_.reset();
}

Scene& Engine::NewScene(const std::string& name) {
    routines.Clear();
    tweens.Clear();
    events.Reset();  // a press or queued event of the old scene points at objects about to go
    scene_ = std::make_unique<Scene>(*this, name);
    return *scene_;
}

void Engine::RemoveSystem(FrameSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::RunFrame(double realSeconds) {
    if (virtualClock_) virtualClock_->Advance(realSeconds);
    const double now = clock_->Now();
    const int fixedSteps = time.BeginFrame(realSeconds, now);
    // By index: a system may join during a frame (it runs from the next step on).
    for (int i = 0; i < fixedSteps; ++i)
        for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->FixedStep(time.fixedDeltaTime);
    if (scene_) events.Deliver(*scene_);
    if (scene_) scene_->RunStartsAndUpdate();
    routines.Resume();
    tweens.Advance();
    if (scene_) scene_->RunLateUpdate();
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k]->AfterLateUpdate();
    web.Poll();
    platform.Poll();
}

}  // namespace engine
