/*
 * Keeps activeInHierarchy_ in step with an object's own flag and its parent's state, and turns
 * each change into component hooks. SetActive and OnParentChanged both lead to
 * RefreshHierarchyState, which handles this object's components and then recurses into its
 * children. While the scene is building, attaching and activating run no hooks;
 * Scene::FinishBuilding or the final refresh in Scene::Instantiate wakes the components instead.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

void* GameObject::operator new(std::size_t bytes) {
    // Line-aligned with the transform first: the passes ask for a transform's first lines.
    static memory::Slab* const slab = memory::SlabOf(typeid(GameObject), true);
    return memory::AllocateIn(slab, bytes);
}

void GameObject::operator delete(void* block, std::size_t bytes) noexcept {
    memory::Release(block, bytes);
}

GameObject::GameObject(Scene* scene, std::string objectName) : name(std::move(objectName)), scene_(scene) {}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    raw->transform_ = &transform_;
    raw->engine_ = &scene_->engine();
    components_.push_back(std::move(component));
    // Must precede the hooks: it sets creationIndex_ and sizes the index sets that Scene::Enabled
    // inserts into.
    scene_->Register(raw);
    if (!scene_->building() && activeInHierarchy_ && raw->enabled_) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may itself have disabled the component or deactivated the object, so the state is
        // tested again.
        if (raw->isActiveAndEnabled() && !raw->enabledCalled_) {
            raw->MarkEnabled();
            raw->OnEnable();
        }
    }
}

GameObject* GameObject::FindChild(const std::string& childName) const {
    for (Transform* child : transform_.children()) {
        if (child->gameObject()->name == childName) return child->gameObject();
        // A match deep under the first child wins over a direct second child of that name.
        if (GameObject* found = child->gameObject()->FindChild(childName)) return found;
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchyState();
}

void GameObject::OnParentChanged() {
    RefreshHierarchyState();
}

void GameObject::RefreshHierarchyState() {
    const Transform* parent = transform_.parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    // Activating a child of an inactive parent stops here: now stays false, so no descendant can
    // change either.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        ActivateComponents();
    else
        DeactivateComponents();
    // A hook above may have re-parented or toggled children; walk by index over a stable count.
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->gameObject()->RefreshHierarchyState();
}

void GameObject::ActivateComponents() {
    if (scene_->building()) return;
    // By index, because a hook may add components and reallocate the vector.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->enabled_ || !activeInHierarchy_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && activeInHierarchy_ && !c->enabledCalled_) {
            c->MarkEnabled();
            c->OnEnable();
        }
    }
}

void GameObject::DeactivateComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Pairs each OnDisable with an earlier OnEnable; components that were never enabled are
        // skipped.
        if (!c->enabledCalled_) continue;
        c->MarkDisabled();
        scene_->engine().routines.StopAll(c);
        c->OnDisable();
    }
}

}  // namespace engine
