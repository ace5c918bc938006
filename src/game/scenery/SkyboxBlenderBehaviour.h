#pragma once
// The sky clip's runtime behaviour: while its clip plays it makes its material the scene's sky (only
// when the sky is another one) and writes the curve at the clip's normalised time into "_Blend".
// A playing clip costs one comparison, one curve evaluation and one property write a frame. After
// the clip ends its material stays the sky with the last blend written.

#include "engine/timeline/PlayableBehaviour.h"
#include "engine/tween/AnimationCurve.h"

namespace engine::render {
class Material;
}

class SkyboxBlenderBehaviour : public engine::timeline::PlayableBehaviour {
public:
    SkyboxBlenderBehaviour() = default;
    SkyboxBlenderBehaviour(const SkyboxBlenderBehaviour&) = default;
    SkyboxBlenderBehaviour& operator=(const SkyboxBlenderBehaviour&) = default;

    /// From normalised clip time (0 at the start, 1 at the end) to "_Blend".
    engine::AnimationCurve animationCurve;
    /// The sky material (not owned; lives as long as the scene). Unset: the clip changes nothing.
    engine::render::Material* skyboxBlender = nullptr;

    void PrepareFrame(const engine::timeline::FrameData& frame) override;

    /// Linear remap of `value` from low1..high1 to low2..high2.
    static float Map(float value, float low1, float high1, float low2, float high2);
};
