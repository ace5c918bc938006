#include "game/scenery/SkyboxBlenderBehaviour.h"

#include "engine/render/SkyMaterial.h"
#include "engine/scene/Scene.h"

void SkyboxBlenderBehaviour::PrepareFrame(const engine::timeline::FrameData& frame) {
    PlayableBehaviour::PrepareFrame(frame);
    if (!skyboxBlender || !frame.scene) return;
    engine::Scene& scene = *frame.scene;
    if (scene.skybox != skyboxBlender) scene.skybox = skyboxBlender;
    // A clip of no length is at its end at once (the loader refuses one; a hand-built timeline
    // could still hold one, and the remap would divide by zero).
    const float duration = static_cast<float>(frame.duration);
    const float t = duration > 0.0f ? Map(static_cast<float>(frame.time), 0.0f, duration, 0.0f, 1.0f) : 1.0f;
    scene.skybox->SetFloat(engine::render::SkyMaterial::kBlend, animationCurve.Evaluate(t));
}

float SkyboxBlenderBehaviour::Map(float value, float low1, float high1, float low2, float high2) {
    return (value - low1) * (high2 - low2) / (high1 - low1) + low2;
}
