#include "engine/scene/SceneLoad.h"

#include "engine/scene/Scene.h"

namespace engine {

SceneLoadOperation::~SceneLoadOperation() {
    // The worker touches only what its job captured; it must be done before that goes.
    if (worker_.joinable()) worker_.join();
    // The unbuilt scene's objects may be what the builder's frame points at: the builder first.
    build_ = SceneBuild{};
    scene_.reset();
}

float SceneLoadOperation::progress() const {
    switch (state_) {
        case State::Activated:
            return 1.0f;
        case State::Loaded:
            return 0.9f;
        case State::Failed:
            return 0.0f;
        case State::Loading:
            break;
    }
    const float building = built_ ? 1.0f : 0.0f;
    const float worker = workerDone_.load(std::memory_order_acquire) ? 1.0f : 0.0f;
    return 0.9f * (0.4f * worker + 0.5f * building + (texturesReady_ ? 0.1f : 0.0f));
}

}  // namespace engine
