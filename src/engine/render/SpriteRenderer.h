#pragma once
// Draws a Picture in the world at its object's position, turned by the object's z rotation and
// sized in world units times the object's scale (a negative scale mirrors it). Without a picture
// it draws a plain rectangle of its colour.

#include "engine/render/Color.h"
#include "engine/render/Picture.h"
#include "engine/scene/Component.h"

namespace engine::render {

class SpriteRenderer : public Cloneable<SpriteRenderer> {
public:
    const char* TypeName() const override { return "SpriteRenderer"; }

    const Picture* sprite = nullptr;  ///< not owned; must outlive the scene. nullptr: a plain rectangle
    glm::vec2 size{
        1.0f};          ///< world units before the object's scale; the picture's pivot sits on the position
    Color color{1.0f};  ///< multiplies the picture
    int sortingOrder = 0;  ///< higher draws later (on top); ties: farther z first, then creation order
    bool flipX = false;
    bool flipY = false;
};

}  // namespace engine::render
