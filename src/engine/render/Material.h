#pragma once
// A material: a name and a few named float properties ("_Blend") that a shader-like drawer reads.
// Properties are declared when the material is made; writing a declared one never allocates, so a
// timeline may write one every frame.
//
// Rejected: a map keyed by name. Materials carry two or three properties; a linear scan over a
// small vector is cheaper than hashing the name and keeps declaration order for the dump.

#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

class Material {
public:
    explicit Material(std::string materialName) : name(std::move(materialName)) {}
    virtual ~Material() = default;
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;

    /// Declares `property` (or resets it when declared) with `value`. Allocates: call when building.
    void DeclareFloat(std::string_view property, float value);
    /// Writes a declared property; false (and nothing changes) when the material has no such
    /// property, so a misspelt name never grows the list from a per-frame path.
    bool SetFloat(std::string_view property, float value);
    /// The property's value, or `fallback` when the material has none of that name.
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    bool HasFloat(std::string_view property) const { return Find(property) != nullptr; }

    struct FloatProperty {
        std::string name;
        float value = 0.0f;
    };
    const std::vector<FloatProperty>& floats() const { return floats_; }

private:
    const FloatProperty* Find(std::string_view property) const;

    std::vector<FloatProperty> floats_;
};

}  // namespace engine::render
