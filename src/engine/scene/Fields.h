#pragma once
// One declaration of a component's fields, from which the engine derives the state dump, the
// references of the dump's "objects" member and the reference remap after cloning. A component
// overrides Component::Fields and names each field once:
//
//     void Controller::Fields(engine::FieldVisitor& v) {
//         v.Field("angle", angle);
//         v.Computed("phase", [&] { return PhaseName(phase_); });
//         v.Ref("ThrowParents", ThrowParents);                       // listed in "objects"
//         v.Ref("harpoon", harpoon, engine::RefShow::Named);         // its name in the dump
//         v.Ref("playerAni", playerAni, engine::RefShow::RemapOnly); // only kept in the copy
//     }
//
// Three hand-written lists per component (dump, references, remap) drifted apart: references were
// added to one and forgotten in another. A reflection table of member pointers was the other way;
// it cannot express computed values (a phase name, a position read through a transform), which
// the visitor takes as lambdas that run only when the dump is written.

#include <array>
#include <concepts>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

/// Where a reference field shows besides the clone remap, which every declared reference gets.
enum class RefShow {
    RemapOnly,       ///< nowhere in the dump
    Listed,          ///< its object in the dump's "objects" member under the field's name
    Named,           ///< its object's name (null when unset) as a value of the component's dump
    NamedAndListed,  ///< both
};

/// Walks the fields a component declares. The engine's dumper, reference collector and remapper
/// derive from it; a component only calls the public operations.
class FieldVisitor {
public:
    FieldVisitor(const FieldVisitor&) = delete;
    FieldVisitor& operator=(const FieldVisitor&) = delete;

    /// A value in the state dump under `name` (numbers, bools, texts, vectors of those; glm vectors
    /// as arrays).
    template <class T>
    void Field(std::string_view name, const T& value) {
        ++values_;
        if (readsValues_) Value(name, ToJson(value));
    }
    /// A value in the state dump computed by `get` (called only while the dump is written).
    template <class F>
    void Computed(std::string_view name, F&& get) {
        ++values_;
        if (readsValues_) Value(name, ToJson(get()));
    }

    /// A reference to a scene object.
    void Ref(std::string_view name, GameObject*& ref, RefShow show = RefShow::Listed) {
        Show(name, ref, show);
        if (ref && remaps_) ref = MapObject(ref);
    }
    /// A reference to a transform: shown as its object, remapped to the copy's transform.
    void Ref(std::string_view name, Transform*& ref, RefShow show = RefShow::Listed) {
        Show(name, ref ? ref->gameObject() : nullptr, show);
        if (!ref || !remaps_) return;
        GameObject* copy = MapObject(ref->gameObject());
        if (copy != ref->gameObject()) ref = copy->transform();
    }
    /// A reference to a component: shown as its object, remapped to the component at the same
    /// place on the copy of its object.
    template <class C>
    requires std::derived_from<C, Component>
    void Ref(std::string_view name, C*& ref, RefShow show = RefShow::Listed) {
        Show(name, ref ? ref->gameObject() : nullptr, show);
        if (!ref || !remaps_) return;
        Component* copy = MapComponent(ref);
        if (copy != ref) ref = dynamic_cast<C*>(copy);
    }

    /// A list of references; element i shows under `name` followed by i ("Boat0", "Boat1", ...).
    template <class P>
    void Refs(std::string_view name, std::vector<P*>& list, RefShow show = RefShow::Listed) {
        for (std::size_t i = 0; i < list.size(); ++i) Element(name, i, list[i], show);
    }
    template <class P, std::size_t N>
    void Refs(std::string_view name, std::array<P*, N>& list, RefShow show = RefShow::Listed) {
        for (std::size_t i = 0; i < N; ++i) Element(name, i, list[i], show);
    }

    /// How many dump values the walk has met so far (counted in every walk).
    int values() const { return values_; }

protected:
    FieldVisitor(bool readsValues, bool listsRefs, bool remaps)
        : readsValues_(readsValues), listsRefs_(listsRefs), remaps_(remaps) {}
    ~FieldVisitor() = default;

    /// A dump value (only when reading values).
    virtual void Value(std::string_view /*name*/, nlohmann::json /*value*/) {}
    /// A listed reference (only when listing references).
    virtual void Listed(std::string_view /*name*/, const GameObject* /*object*/) {}
    /// The copy of `object` when it was cloned, else `object` (only when remapping).
    virtual GameObject* MapObject(GameObject* object) { return object; }
    /// The component at the same place on the copy when its object was cloned, else `component`.
    virtual Component* MapComponent(Component* component) { return component; }

private:
    template <class T>
    static nlohmann::json ToJson(const T& value) {
        return nlohmann::json(value);
    }
    static nlohmann::json ToJson(const glm::vec2& v) { return nlohmann::json::array({v.x, v.y}); }
    static nlohmann::json ToJson(const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

    void Show(std::string_view name, const GameObject* object, RefShow show) {
        const bool named = show == RefShow::Named || show == RefShow::NamedAndListed;
        const bool listed = show == RefShow::Listed || show == RefShow::NamedAndListed;
        if (named) {
            ++values_;
            if (readsValues_) Value(name, object ? nlohmann::json(object->name) : nlohmann::json(nullptr));
        }
        if (listed && listsRefs_ && object) Listed(name, object);
    }

    template <class P>
    void Element(std::string_view name, std::size_t i, P*& ref, RefShow show) {
        // The indexed name is only built for the walks that show it.
        const bool shown = (readsValues_ || listsRefs_) && show != RefShow::RemapOnly;
        if (!shown) {
            Ref(name, ref, show);
            return;
        }
        std::string indexed(name);
        indexed += std::to_string(i);
        Ref(indexed, ref, show);
    }

    const bool readsValues_;
    const bool listsRefs_;
    const bool remaps_;
    int values_ = 0;
};

}  // namespace engine
