/*
 * Keeps a material's float properties in a list searched by exact name, where declaring can add an
 * entry but setting cannot.
 */
#include "engine/render/Material.h"

namespace engine::render {

void Material::DeclareFloat(std::string_view property, float value) {
    // Trying the write first keeps names unique: declaring _Blend twice leaves one entry holding
    // the second value.
    if (!SetFloat(property, value)) floats_.push_back({std::string(property), value});
}

bool Material::SetFloat(std::string_view property, float value) {
    for (FloatProperty& p : floats_) {
        if (p.name == property) {
            p.value = value;
            return true;
        }
    }
    return false;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    const FloatProperty* p = Find(property);
    return p ? p->value : fallback;
}

const Material::FloatProperty* Material::Find(std::string_view property) const {
    for (const FloatProperty& p : floats_)
        if (p.name == property) return &p;
    return nullptr;
}

}  // namespace engine::render
