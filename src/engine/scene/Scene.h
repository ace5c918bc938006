#pragma once
// The scene: owns every object, walks the components in creation order for the frame hooks, and
// clones templates. Lists are never changed under a walk: components added during a walk join it
// from the next walk on.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class Engine;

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

    GameObject* Find(std::string_view objectName) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<Component*>& components() const { return components_; }

    // Frame walks, called by the engine in the frame order.
    void RunStartsAndUpdate();
    void RunLateUpdate();

private:
    friend class GameObject;
    void Register(Component* component);

    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  ///< every component, in creation order
    bool building_ = false;
};

}  // namespace engine
