/*
 * Holds a template behaviour that SetProperty fills from timeline text and CreatePlayable copies,
 * so that later changes to a playable leave the template as it was.
 */
#include "game/scenery/SkyboxBlenderClip.h"

#include "engine/render/Material.h"
#include "engine/timeline/CurveText.h"
#include "engine/timeline/TimelineLoader.h"

std::unique_ptr<engine::timeline::PlayableBehaviour> SkyboxBlenderClip::CreatePlayable() const {
    return std::make_unique<SkyboxBlenderBehaviour>(template_);
}

bool SkyboxBlenderClip::SetProperty(std::string_view key, std::string_view value,
                                    const engine::timeline::LoadContext& context, std::string& error) {
    if (key == "skyboxBlender") {
        if (value == "none") {
            template_.skyboxBlender = nullptr;
            return true;
        }
        // A context without a finder ends in the same error as an unknown name.
        engine::render::Material* m = context.findMaterial ? context.findMaterial(value) : nullptr;
        if (!m) {
            error = "no sky material named '" + std::string(value) + "'";
            return false;
        }
        // The behaviour writes "_Blend" whenever its clip plays, so a material without that float
        // is refused here, and the template keeps the material it had before.
        if (!m->HasFloat("_Blend")) {
            error = "the material '" + std::string(value) + "' has no float \"_Blend\"";
            return false;
        }
        template_.skyboxBlender = m;
        return true;
    }
    if (key == "animationCurve") {
        std::string why;
        if (!engine::timeline::ParseCurve(value, template_.animationCurve, why)) {
            error = "animationCurve: " + why;
            return false;
        }
        return true;
    }
    error = "unknown property '" + std::string(key) + "' (a sky clip has skyboxBlender and animationCurve)";
    return false;
}
