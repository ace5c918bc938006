/*
 * Recolours the listed sprites by multiplying their stored base colours with the sky's ambient
 * each late update, so the tint does not compound from frame to frame.
 */
#include "game/scenery/SkyAmbient.h"

#include "engine/render/SkyMaterial.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

void SkyAmbient::Add(engine::render::SpriteRenderer* sprite) {
    if (!sprite) return;
    targets.push_back(sprite);
    baseColors.push_back(sprite->color);
}

void SkyAmbient::Fields(engine::FieldVisitor& v) {
    v.Refs("targets", targets, engine::RefShow::RemapOnly);
    v.Field("ambient", glm::vec3(ambient));
}

void SkyAmbient::LateUpdate() {
    const engine::Scene* scene = gameObject()->scene();
    const auto* sky = scene ? dynamic_cast<const engine::render::SkyMaterial*>(scene->skybox) : nullptr;
    if (!sky) return;
    ambient = sky->Ambient();
    // The lists are public and paired by index, so the shorter one bounds the loop.
    for (std::size_t i = 0; i < targets.size() && i < baseColors.size(); ++i)
        if (targets[i]) targets[i]->color = baseColors[i] * ambient;
}
