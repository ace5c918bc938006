/*
 * Creates two one-shot effects from the same parts: a central flash and a ring of loose pieces,
 * all driven by one SparkBurst. A shared helper makes the sprites and fills the component's lists,
 * then the caller sets timing, sizes, reach and gravity on the returned burst. The role given to
 * each burst is what tells the shield hit from the water splash.
 */
#include "scenes/screens/sea/SeaEffects.h"

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "game/hunting/SparkBurst.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/fish/ParticleArt.h"
#include "scenes/screens/sea/SeaValues.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::Color;
using engine::render::Picture;
using engine::render::SpriteRenderer;
using namespace sea;

// The sprites are made one unit square, and the real sizes go into the burst's own fields
// afterwards. The pictures are held by address, so they must outlive the scene's sprites.
SparkBurst* MakeBurst(UiBuilder& b, const char* name, SparkBurst::Role role, int order, const Picture& flashPicture,
                      Color flashColour, const Picture& piecePicture, Color pieceColour, int pieceCount) {
    GameObject* obj = b.scene().CreateObject(name);
    auto* burst = obj->AddComponent<SparkBurst>();
    burst->role = role;
    burst->flash = b.Sprite(std::string(name) + "Flash", obj, &flashPicture, glm::vec2(1.0f), order,
                            glm::vec3(0.0f), flashColour)
                       ->GetComponent<SpriteRenderer>();
    // The pieces share one name, so they are reached through this list and not by a search.
    for (int i = 0; i < pieceCount; ++i)
        burst->pieces.push_back(
            b.Sprite(std::string(name) + "Piece", obj, &piecePicture, glm::vec2(1.0f), order,
                     glm::vec3(0.0f), pieceColour)
                ->GetComponent<SpriteRenderer>());
    return burst;
}

}  // namespace

void BuildSeaEffects(UiBuilder& b, const art::ParticleArt& particles) {
    // One order above the catch particles, so the sparks are drawn over them.
    SparkBurst* sparks = MakeBurst(b, "ShieldSparks", SparkBurst::Role::ShieldHit, kParticleOrder + 1, particles.shieldGlint,
                                   Color(1.0f, 0.97f, 0.8f, 1.0f), particles.shieldGlint,
                                   Color(1.0f, 0.85f, 0.4f, 1.0f), kShieldSparkCount);
    sparks->seconds = kShieldSparkSeconds;
    sparks->flashSize = kShieldFlashSize;
    sparks->pieceSize = kShieldSparkSize;
    sparks->reach = kShieldSparkReach;
    sparks->gravity = glm::vec2(0.0f, -4.0f);

    SparkBurst* splash = MakeBurst(b, "WaterSplash", SparkBurst::Role::WaterSplash, kSplashOrder, particles.splashRing,
                                   Color(1.0f, 1.0f, 1.0f, 1.0f), particles.bubble, Color(0.9f, 0.98f, 1.0f, 1.0f),
                                   kSplashDropletCount);
    splash->seconds = kSplashSeconds;
    splash->flashSize = kSplashRingSize;
    splash->flashAspect = 0.35f;  // a ring on the surface, seen from the side
    splash->pieceSize = kSplashDropletSize;
    splash->reach = kSplashDropletReach;
    // The arc is centred on straight up: 90 degrees, with 50 to either side.
    splash->arcFromDegrees = 40.0f;  // thrown up and out, not down into the water
    splash->arcToDegrees = 140.0f;
    splash->gravity = glm::vec2(0.0f, -9.0f);
}

}  // namespace scenes
