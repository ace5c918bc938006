#pragma once
// A sprite layer that follows `Player` at a fraction of its horizontal movement and steps its anchor
// by its own width, so that a strip of repeated sprites (the layer and its copies either side)
// never runs out. ParallaxSpeed 0 keeps the layer fixed in the world, 1 moves it fully with the
// followed object. The width is measured once, on the first frame; a later change is not seen.

#include "engine/scene/Component.h"

class Parallax : public engine::Cloneable<Parallax> {
public:
    float length = 0.0f;                   ///< the sprite's world width, measured on the first frame
    float startPosX = 0.0f;                ///< world x of the layer's anchor
    engine::GameObject* Player = nullptr;  ///< scene-set: whose horizontal movement is followed
    float ParallaxSpeed = 0.0f;            ///< scene-set: fraction of the followed x the layer moves with
    float temp = 0.0f;                     ///< the followed x scaled by (1 - ParallaxSpeed)
    float dist = 0.0f;                     ///< the followed x scaled by ParallaxSpeed

    const char* TypeName() const override { return "Parallax"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};
