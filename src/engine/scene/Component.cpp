/*
 * Switches a component on and off, ties its routines to that state, and walks its declared fields
 * for dumping and cloning. SetEnabled keeps the wanted state apart from whether the enabling call
 * was made, so OnEnable and OnDisable stay paired through the scene's bookkeeping. The four walks
 * at the end all go through Fields: each passes a different visitor, which counts, writes JSON,
 * gathers object references or redirects pointers to their clones.
 */
#include "engine/scene/Component.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Log& Component::log() const {
    return engine().log;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // On an inactive object or in a scene still being built, only the flag changes and no callback
    // runs here.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->scene()->building()) return;
    if (on) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Tested again after Awake, which may itself call SetEnabled: if it switches off and on
        // again, the inner call has already run OnEnable.
        if (!enabledCalled_) {
            MarkEnabled();
            OnEnable();
        }
    } else if (enabledCalled_) {
        MarkDisabled();
        // A routine that disables its own component is only marked stopped here, so OnDisable then
        // runs inside that routine's step.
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

// --- the walks over the declared fields ---
// The dump walks only read: Fields is one non-const declaration so that the remap can write
// through the same lines, and the reading walks call it on a component that is never const itself.

namespace {

class Counter final : public FieldVisitor {
public:
    Counter() : FieldVisitor(false, false, false) {}
};

class Dumper final : public FieldVisitor {
public:
    explicit Dumper(nlohmann::json& out) : FieldVisitor(true, false, false), out_(out) {}

private:
    void Value(std::string_view name, nlohmann::json value) override {
        // A name declared twice keeps the later value.
        out_[std::string(name)] = std::move(value);
    }
    nlohmann::json& out_;
};

class RefCollector final : public FieldVisitor {
public:
    RefCollector(const char* owner, ObjectRefs& refs)
        : FieldVisitor(false, true, false), owner_(owner), refs_(refs) {}

private:
    void Listed(std::string_view name, const GameObject* object) override {
        refs_.push_back({owner_, std::string(name), object});
    }
    const char* owner_;
    ObjectRefs& refs_;
};

class Remapper final : public FieldVisitor {
public:
    explicit Remapper(const CloneMap& map) : FieldVisitor(false, false, true), map_(map) {}

private:
    GameObject* MapObject(GameObject* object) override {
        auto it = map_.find(object);
        // Objects outside the cloned set keep their pointer, so a clone shares them with its
        // source.
        return it == map_.end() ? object : it->second;
    }
    Component* MapComponent(Component* component) override {
        const GameObject* owner = component->gameObject();
        auto it = map_.find(owner);
        if (it == map_.end()) return component;
        const auto& from = owner->components();
        const auto& to = it->second->components();
        // Matched by position: the component at index 2 maps to index 2 of the clone, so both
        // lists must keep the same order. With no counterpart, the source pointer stays.
        for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
            if (from[i].get() == component) return to[i].get();
        return component;
    }
    const CloneMap& map_;
};

Component& Writable(const Component& c) {
    return const_cast<Component&>(c);
}

}  // namespace

bool Component::Dumps() const {
    Counter counter;
    Writable(*this).Fields(counter);
    return counter.values() > 0;
}

void Component::Dump(nlohmann::json& out) const {
    Dumper dumper(out);
    Writable(*this).Fields(dumper);
}

void Component::DumpReferences(ObjectRefs& refs) const {
    RefCollector collector(TypeName(), refs);
    Writable(*this).Fields(collector);
}

void Component::RemapReferences(const CloneMap& map) {
    Remapper remapper(map);
    Fields(remapper);
}

}  // namespace engine
