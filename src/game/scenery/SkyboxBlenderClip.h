#pragma once
// A clip of the sky track: its `template_` behaviour (curve and material) is what each playback
// copies. It can do nothing beyond playing its range once (no blending, overlapping, extrapolation,
// looping, speed change or clip-in offset).
//
// Properties in a timeline file:
//     skyboxBlender NAME         the scene's sky material of that name; `none` leaves it unset
//     animationCurve KEYS        see engine/timeline/CurveText.h

#include "engine/timeline/ClipAsset.h"
#include "game/scenery/SkyboxBlenderBehaviour.h"

class SkyboxBlenderClip : public engine::timeline::ClipAsset {
public:
    /// The designer's behaviour ("template" in the editor; the word is taken in C++).
    SkyboxBlenderBehaviour template_;

    std::unique_ptr<engine::timeline::PlayableBehaviour> CreatePlayable() const override;
    engine::timeline::ClipCaps clipCaps() const override { return engine::timeline::ClipCaps::None; }
    bool SetProperty(std::string_view key, std::string_view value,
                     const engine::timeline::LoadContext& context, std::string& error) override;
};
