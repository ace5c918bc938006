/*
 * Keeps the blend as a named float of the base material and clamps it only on reading, so
 * Ambient() mixes its tints by the very weight that Blend() reports.
 */
#include "engine/render/SkyMaterial.h"

#include <algorithm>

namespace engine::render {

SkyMaterial::SkyMaterial(std::string materialName, const Picture* first, const Picture* second)
    : Material(std::move(materialName)), firstSky(first), secondSky(second) {
    DeclareFloat(kBlend, 0.0f);
}

float SkyMaterial::Blend() const {
    const float b = GetFloat(kBlend);
    if (!(b > 0.0f)) return 0.0f;  // NaN lands here too
    return std::min(b, 1.0f);
}

Color SkyMaterial::Ambient() const {
    return glm::mix(firstAmbient, secondAmbient, Blend());
}

}  // namespace engine::render
