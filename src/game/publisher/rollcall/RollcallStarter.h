#pragma once
// Starts the daily access package when the scene wakes (it is made first, so before every other
// component) and drops it with the scene, so the package never outlives the engine it talks to.

#include "engine/scene/Component.h"

namespace engine {
class Engine;
}

class RollcallStarter : public engine::Cloneable<RollcallStarter> {
public:
    RollcallStarter() = default;
    RollcallStarter(const RollcallStarter& other) : engine::Cloneable<RollcallStarter>(other) {}
    ~RollcallStarter() override;
    const char* TypeName() const override { return "RollcallStarter"; }
    void Awake() override;

private:
    engine::Engine* bound_ = nullptr;  ///< the engine the package was started on; not copied
};
