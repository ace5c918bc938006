#pragma once
// Cloning keeps references inside the copied hierarchy pointing into the copy. Scene cloning maps
// objects; a reference to a component of a copied object is moved to the component at the same
// place on the copy.

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine::ui {

/// Points `ref` at the matching component of the copy when its object was cloned.
template <class T>
void RemapComponentRef(T*& ref, const CloneMap& map) {
    if (!ref) return;
    const GameObject* owner = ref->gameObject();
    auto it = map.find(owner);
    if (it == map.end()) return;
    const auto& from = owner->components();
    const auto& to = it->second->components();
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i].get() == ref) {
            ref = dynamic_cast<T*>(to[i].get());
            return;
        }
}

}  // namespace engine::ui
