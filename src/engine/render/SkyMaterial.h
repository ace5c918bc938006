#pragma once
// The sky material: two sky pictures mixed by the float "_Blend" (0 shows the first, 1 the second,
// between them the second drawn over the first at that opacity). The renderer draws the scene's
// sky (Scene::skybox) behind every world sprite, fixed to the screen like a sky at infinity: the
// picture's bottom edge sits on the horizon (world y = 0 as the camera sees it) and spans
// `horizonSpan` reference units up; above that the picture's top row fills the rest.
//
// Each sky also names the ambient colour the world takes under it, so that the sea can follow the
// sky without knowing which pictures are shown.

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Picture.h"

namespace engine::render {

class SkyMaterial : public Material {
public:
    static constexpr const char* kBlend = "_Blend";

    /// A sky of `first` and `second` (not owned; each must outlive the material) with "_Blend" 0.
    SkyMaterial(std::string materialName, const Picture* first, const Picture* second);

    const Picture* firstSky = nullptr;   ///< shown at "_Blend" 0; nullptr draws nothing of it
    const Picture* secondSky = nullptr;  ///< shown at "_Blend" 1
    Color firstAmbient{1.0f};            ///< the world's tint under the first sky
    Color secondAmbient{1.0f};           ///< ... under the second
    /// Reference units (of the 1920-unit canvas height) from the horizon to the picture's top row.
    float horizonSpan = 720.0f;

    /// "_Blend" clamped to 0..1 (NaN reads as 0): what is drawn.
    float Blend() const;
    /// The ambient tint at the current blend.
    Color Ambient() const;
};

}  // namespace engine::render
