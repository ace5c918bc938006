#pragma once
// A named object of the scene: a transform, a tag, an active flag and its components.
// The scene owns every object; pointers to objects stay valid for the scene's life.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject {
    // First, so that in the object's line-aligned block (see operator new) the transform's per-frame
    // values start a line: the passes ask memory for a transform's first lines by its address.
    Transform transform_{this};

public:
    GameObject(Scene* scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    /// Objects, with their transforms inline, live side by side in a slab of their own, in creation
    /// order (engine/memory/ClassSlabs.h).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* block, std::size_t bytes) noexcept;

    std::string name;
    std::string tag;  ///< contact tag ("FISH", "HARPOON", ...); empty when untagged
    /// Pooled objects are left out of the dump's "objects" member.
    bool pooled = false;
    /// Kept when the scene is replaced (the hub, a splash overlay fading over the next scene): the
    /// object stays in its own scene, which lives on beside the new one while it holds anything.
    bool dontDestroyOnLoad = false;
    /// Scene::Destroy was asked for it (or an ancestor); it goes at the end of the frame.
    bool destroying() const { return destroying_; }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation takes effect at once: OnEnable/OnDisable run inside this call for this object
    /// and every descendant whose hierarchy state changes (parents before children).
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static memory::Slab* const slab = memory::SlabOf(typeid(T));
        std::unique_ptr<T> owned;
        {
            memory::NextFrom from(slab);
            owned = std::make_unique<T>(std::forward<Args>(args)...);
        }
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// Searches this object, then its descendants depth first (inactive ones included).
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Finds a descendant by name (depth first), or nullptr.
    GameObject* FindChild(const std::string& childName) const;

private:
    friend class Transform;
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshHierarchyState();
    void ActivateComponents();
    void DeactivateComponents();

    Scene* scene_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
};

}  // namespace engine
