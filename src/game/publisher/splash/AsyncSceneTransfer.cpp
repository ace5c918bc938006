/*
 * Starts a background scene load and holds its activation behind one flag, so Transfer works
 * whether it comes before or after Start.
 */
#include "game/publisher/splash/AsyncSceneTransfer.h"

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"

namespace Brinecove {

void AsyncSceneTransfer::Fields(engine::FieldVisitor& v) {
    v.Field("sceneName", sceneName);
    v.Computed("allowSceneActivation", [this] { return operation_ && operation_->allowSceneActivation; });
}

void AsyncSceneTransfer::Start() {
    operation_ = engine().LoadSceneAsync(sceneName);
    // Carries over an earlier Transfer(); otherwise false holds the scene back.
    if (operation_) operation_->allowSceneActivation = transferAsked_;
}

void AsyncSceneTransfer::Transfer() {
    transferAsked_ = true;
    if (operation_) operation_->allowSceneActivation = true;
}

}  // namespace Brinecove
