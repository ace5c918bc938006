#include "game/scenery/Parallax.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

void Parallax::Fields(engine::FieldVisitor& v) {
    v.Field("length", length);
    v.Field("startPosX", startPosX);
    // Named, not listed: the hub's "Player" is already the objects member of that name.
    v.Ref("Player", Player, engine::RefShow::Named);
    v.Field("ParallaxSpeed", ParallaxSpeed);
    v.Field("temp", temp);
    v.Field("dist", dist);
    v.Computed("x", [&] { return transform()->position().x; });
}

void Parallax::Start() {
    startPosX = transform()->position().x;
    // The x extent of the sprite's world bounds: the turned rectangle's, so a tilted strip measures
    // what it covers.
    length = 0.0f;
    if (const auto* sprite = gameObject()->GetComponent<engine::render::SpriteRenderer>()) {
        const glm::vec3 scale = transform()->lossyScale();
        const float w = std::fabs(sprite->size.x * scale.x), h = std::fabs(sprite->size.y * scale.y);
        const float a = glm::radians(transform()->worldRotationZ());
        length = w * std::fabs(std::cos(a)) + h * std::fabs(std::sin(a));
    } else {
        log().Warning("Parallax on '" + gameObject()->name +
                      "': no sprite to measure; the layer never steps");
    }
}

void Parallax::Update() {
    if (!Player) return;
    const float px = Player->transform()->position().x;
    temp = px * (1.0f - ParallaxSpeed);
    dist = px * ParallaxSpeed;
    const glm::vec3 at = transform()->position();
    transform()->SetPosition({startPosX + dist, at.y, at.z});
    if (temp > startPosX + length)
        startPosX += length;
    else if (temp < startPosX - length)
        startPosX -= length;
}
