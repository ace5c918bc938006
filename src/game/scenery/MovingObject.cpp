#include "game/scenery/MovingObject.h"

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Transform.h"

void MovingObject::Fields(engine::FieldVisitor& v) {
    v.Field("startPos", startPos);
    v.Field("speed", speed);
    v.Field("endPosX", endPosX);
    v.Computed("position", [&] { return transform()->position(); });
}

void MovingObject::Update() {
    engine::Transform* t = transform();
    // Tests the position left by the previous frame: with endPosX -10 and steps of -1, an object
    // at -9.5 moves to -10.5 and returns on the next frame.
    if (t->position().x < endPosX) t->SetPosition(startPos);
    t->Translate({speed * engine().time.deltaTime, 0.0f, 0.0f});
}
