#pragma once
// Loads the next scene in the background from the first frame, with its activation held back
// until Transfer() is called; the engine then switches as soon as the load has finished.

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class SceneLoadOperation;
}

namespace Brinecove {

class AsyncSceneTransfer : public engine::Cloneable<AsyncSceneTransfer> {
public:
    const char* TypeName() const override { return "AsyncSceneTransfer"; }
    void Fields(engine::FieldVisitor& v) override;

    std::string sceneName;  ///< the scene to load (one the engine knows by name)

    /// Lets the loaded scene activate. Before the load has started (or when it was refused) it is
    /// remembered, and the load starts unheld.
    void Transfer();
    /// The load operation: nullptr before the first frame, or when the engine refused the name.
    engine::SceneLoadOperation* operation() const { return operation_; }

protected:
    void Start() override;

private:
    engine::SceneLoadOperation* operation_ = nullptr;
    bool transferAsked_ = false;
};

}  // namespace Brinecove
