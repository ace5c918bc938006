#pragma once
// The scene: owns every object, walks the live components in creation order for the frame hooks,
// and clones templates.
//
// The walks. Each frame the engine calls RunStartsAndUpdate (every pending Start, then every
// Update) and, later, RunLateUpdate. A walk visits only components that are enabled on an object
// active in the hierarchy, in creation order, from sets kept up to date as components are enabled
// and disabled (OnEnable / OnDisable), so idle objects (a pool's parked copies) cost nothing.
// Classes that leave Update or LateUpdate out leave that walk after its first call. What holds:
//   - Start runs once, before the component's first Update: every Start of a frame runs before the
//     frame's first Update, in creation order.
//   - Components added during a walk (AddComponent, Instantiate) join from the next walk on; one
//     added during the Start pass waits for the next frame's walk.
//   - Activation and deactivation take effect at once, also during a walk: a component disabled
//     before its turn is skipped; one enabled before its turn that has had its Start is visited in
//     the same walk when it comes later in creation order than the component being called, and
//     from the next walk on when it comes earlier. One that has not had its Start gets it in the
//     next frame's Start pass (and its first Update right after), even when enabled mid-walk.
//   - Enabled during the Start pass ahead of the walk's position, a component's Start runs in that
//     same pass; behind it, in the next frame's.
// The sets never move an entry, so a walk may go on while they change under it (IndexSet.h).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/IndexSet.h"

namespace engine {

class Engine;
namespace render {
class Material;
}

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }

    /// Makes a new object under `parent` (a root when nullptr). Active unless told otherwise.
    GameObject* CreateObject(std::string objectName, GameObject* parent = nullptr);
    /// Copies `original` with its descendants and components under `parent`; the copy keeps the
    /// original's local placement and active flag. References between objects of the copied
    /// hierarchy are remapped to the copies.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);

    /// While building, Awake and OnEnable are held back; FinishBuilding runs them in creation
    /// order, so every reference set by the builder exists before any hook looks at it.
    void BeginBuilding() { building_ = true; }
    void FinishBuilding();
    bool building() const { return building_; }

    /// The sky drawn behind the world (a render::SkyMaterial; not owned, it must live as long as
    /// the scene). Read and replaced by whoever drives the sky; nullptr leaves the camera's
    /// background colour.
    render::Material* skybox = nullptr;
    /// Destroys `obj` with its descendants at the end of the frame (Engine::RunFrame's last step):
    /// hooks later in this frame may still hold it. Then OnDisable runs where it was live, its
    /// routines stop, tweens on its transform, the object and its components are killed, and the
    /// storage is freed. Null or a second call for the same object: no-op.
    void Destroy(GameObject* obj);
    /// Carries out the destructions asked for so far (the engine calls it between frames).
    void FlushDestroyed();
    bool destroyPending() const { return !doomed_.empty(); }

    GameObject* Find(std::string_view objectName) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<Component*>& components() const { return components_; }

    // Frame walks, called by the engine in the frame order.
    void RunStartsAndUpdate();
    void RunLateUpdate();

    /// Components the next Update walk would call (enabled, active, started, with an Update).
    std::size_t updateWalkSize() const { return updating_.size(); }
    /// Components waiting for their Start.
    std::size_t pendingStarts() const { return pending_.size(); }

private:
    friend class GameObject;
    friend class Component;
    void Register(Component* component);
    /// The component's OnEnable is about to run (or its Start has just been marked): it joins the
    /// walks it belongs in.
    void Enabled(Component& component);
    /// Its OnDisable is about to run: it leaves every walk at once.
    void Disabled(Component& component);
    /// After components left: creation indices close up and the walk sets are made again.
    void Reindex();

    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  ///< every component, in creation order
    // By creation index. Rejected: vectors of live components, rebuilt per frame (a walk over every
    // component again) or kept sorted (an insertion moves every later entry, and a walk in progress
    // must then find its place again).
    detail::IndexSet pending_;         ///< enabled, Start not yet run
    detail::IndexSet updating_;        ///< enabled, started, and its class may have an Update
    detail::IndexSet lateUpdating_;    ///< ... a LateUpdate
    std::vector<GameObject*> doomed_;  ///< roots to destroy at the end of the frame
    bool building_ = false;
};

}  // namespace engine
