#include "engine/scene/Component.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_->transform();
}
Engine& Component::engine() const {
    return gameObject_->scene()->engine();
}
Log& Component::log() const {
    return engine().log;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->scene()->building()) return;
    if (on) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        if (!enabledCalled_) {
            MarkEnabled();
            OnEnable();
        }
    } else if (enabledCalled_) {
        MarkDisabled();
        engine().routines.StopAll(this);
        OnDisable();
    }
}

void Component::MarkEnabled() {
    enabledCalled_ = true;
    gameObject_->scene()->Enabled(*this);
}
void Component::MarkDisabled() {
    enabledCalled_ = false;
    gameObject_->scene()->Disabled(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return engine().routines.Start(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle& handle) {
    engine().routines.Stop(handle);
    handle = {};
}
void Component::StopAllRoutines() {
    engine().routines.StopAll(this);
}

void Component::Dump(nlohmann::json&) const {}
void Component::DumpReferences(ObjectRefs&) const {}

}  // namespace engine
