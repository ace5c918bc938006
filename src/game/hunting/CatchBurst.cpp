/*
 * OnEnable rewinds the clock and Update advances it; both draw through Show, which turns progress
 * from 0 to 1 into size, alpha and spin.
 */
#include "game/hunting/CatchBurst.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Transform.h"

void CatchBurst::Fields(engine::FieldVisitor& v) {
    v.Ref("sprite", sprite, engine::RefShow::RemapOnly);
}

void CatchBurst::OnEnable() {
    elapsed_ = 0.0f;
    Show(0.0f);
}

void CatchBurst::Update() {
    if (elapsed_ >= seconds) return;
    elapsed_ += engine().time.deltaTime;
    Show(std::min(1.0f, elapsed_ / std::max(seconds, 1e-3f)));
}

void CatchBurst::Show(float t) {
    if (!sprite) return;
    // At t = 0.5 grow is 0.75, so the picture has 0.875 of its full size at half alpha.
    const float grow = 1.0f - (1.0f - t) * (1.0f - t);  // fast out, soft landing
    sprite->size = size * (0.5f + 0.5f * grow);
    sprite->color.a = 1.0f - t;
    transform()->localEulerAngles.z = spinDegreesPerSecond * elapsed_;
}
