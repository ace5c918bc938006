#pragma once
// Base of every behaviour on a scene object. The scene calls the hooks in a fixed order:
//   Awake      once, when the object is first active in the hierarchy (after the scene is built)
//   OnEnable   each time the component becomes enabled and its object active in the hierarchy
//   Start      once, before the first Update after the component was first enabled
//   Update, LateUpdate   every frame while enabled and active
//   OnDisable  each time it stops being enabled and active; its routines are stopped first
//   OnTriggerEnter       a trigger contact began (delivered after the physics step)
// Deactivating an object calls OnDisable at once; activating calls OnEnable at once.

#include <cstddef>
#include <memory>
#include <new>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/memory/ClassSlabs.h"
#include "engine/routine/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Collider;
class Log;
class FieldVisitor;

/// Maps the objects of a template to their copies while cloning, so that references inside the
/// cloned hierarchy point into the copy.
using CloneMap = std::unordered_map<const GameObject*, GameObject*>;

/// One scene object named by a component field: {owning class, field name, object}.
struct ObjectRef {
    const char* owner;
    std::string field;
    const GameObject* object;
};
using ObjectRefs = std::vector<ObjectRef>;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;

    /// Components live in a slab of their class (engine/memory/ClassSlabs.h), which AddComponent
    /// and Instantiate name: the passes that walk one class in creation order then read neighbours.
    static void* operator new(std::size_t bytes) { return memory::Allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { memory::Release(block, bytes); }
    // A class aligned beyond the slabs' blocks is made on the heap as it would be without them.
    static void* operator new(std::size_t bytes, std::align_val_t align) {
        return ::operator new(bytes, align);
    }
    // The unsized form: clang declares the sized aligned one only with -fsized-deallocation.
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

    GameObject* gameObject() const { return gameObject_; }
    // Kept beside the object pointer rather than read through it: a frame hook asks for them
    // first thing, and the object's line is then not needed to find them.
    Transform* transform() const { return transform_; }
    Engine& engine() const { return *engine_; }
    Log& log() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Class name used by the state dump and the scene-bound operations ("GameManager").
    virtual const char* TypeName() const = 0;
    /// Declares this component's fields once (see engine/scene/Fields.h): its state dump, the
    /// references of the dump's "objects" member and the clone remap all come from this walk.
    virtual void Fields(FieldVisitor& /*v*/) {}
    /// Has at least one value in the state dump. Only components that dump appear in it.
    bool Dumps() const;
    /// Writes the declared dump values into `out`.
    void Dump(nlohmann::json& out) const;
    /// Appends the declared listed references that are set, for the dump's "objects" member.
    void DumpReferences(ObjectRefs& refs) const;

    /// Starts a timed routine owned by this component: it runs at once up to its first wait and is
    /// stopped when this component's object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops the routine (a finished or already stopped one is a no-op) and clears the handle.
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    /// A copy of this component for a cloned object (set up by Cloneable<T>).
    virtual std::unique_ptr<Component> Clone() const = 0;
    /// After cloning: points the declared references to template objects (and their components) at
    /// their copies. Derived from Fields; an override replaces it.
    virtual void RemapReferences(const CloneMap& map);

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// The defaults do nothing but tell the scene so: a class that leaves Update or LateUpdate out
    /// leaves that walk after its first call. An override must not call these.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}

public:
    virtual void OnTriggerEnter(Collider& /*other*/) {}

private:
    friend class GameObject;
    friend class Scene;

    /// OnEnable has run and OnDisable not yet: the scene's walks follow this (Scene::Enabled).
    void MarkEnabled();
    void MarkDisabled();

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  ///< the object's transform, set with gameObject_
    Engine* engine_ = nullptr;        ///< the object's scene's engine, set with gameObject_
    std::size_t creationIndex_ = 0;   ///< place in the scene's creation order (Scene::components())
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  ///< OnEnable ran and OnDisable has not yet
    bool noUpdate_ = false;       ///< the class has no Update of its own (seen on its first call)
    bool noLateUpdate_ = false;   ///< ... no LateUpdate
};

/// Gives a component type its Clone (a member-wise copy) and its TypeName.
template <class Derived>
class Cloneable : public Component {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

/// Points `ref` at its copy when it names an object inside the cloned hierarchy (for a hand-written
/// RemapReferences; a component's declared Fields remap without it).
inline void RemapRef(GameObject*& ref, const CloneMap& map) {
    if (!ref) return;
    auto it = map.find(ref);
    if (it != map.end()) ref = it->second;
}

}  // namespace engine
